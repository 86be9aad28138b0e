#include "engine/physics/chain_contacts.h"

#include <new>
#include <type_traits>

#include <box2d/box2d.h>

namespace {

// A contact between one edge of a chain (fixture A) and a circle or a
// polygon (fixture B). Box2D hands chain edges to the colliders one-sided,
// with the chain's neighbours as ghost vertices, so a body on the side the
// winding turns away from passed through; here each edge is handed over as a
// lone two-sided edge instead.
template <typename Shape>
class TwoSidedChainContact final : public b2Contact {
public:
    TwoSidedChainContact(b2Fixture* chain, int32 index, b2Fixture* other, int32 otherIndex)
        : b2Contact(chain, index, other, otherIndex)
    {
    }

    void Evaluate(b2Manifold* manifold, const b2Transform& xfA, const b2Transform& xfB) override
    {
        const auto* chain = static_cast<const b2ChainShape*>(m_fixtureA->GetShape());
        b2EdgeShape edge;
        chain->GetChildEdge(&edge, m_indexA);
        edge.m_oneSided = false;
        const auto* other = static_cast<const Shape*>(m_fixtureB->GetShape());
        if constexpr (std::is_same_v<Shape, b2CircleShape>) b2CollideEdgeAndCircle(manifold, &edge, xfA, other, xfB);
        else b2CollideEdgeAndPolygon(manifold, &edge, xfA, other, xfB);
    }

    static b2Contact* Create(b2Fixture* a, int32 indexA, b2Fixture* b, int32 indexB, b2BlockAllocator* allocator)
    {
        void* memory = allocator->Allocate(sizeof(TwoSidedChainContact));
        return new (memory) TwoSidedChainContact(a, indexA, b, indexB);
    }

    static void Destroy(b2Contact* contact, b2BlockAllocator* allocator)
    {
        static_cast<TwoSidedChainContact*>(contact)->~TwoSidedChainContact();
        allocator->Free(contact, sizeof(TwoSidedChainContact));
    }

    // The library fills its table on the first contact it makes; it is
    // filled here first, so that these entries are not overwritten.
    static void Install(b2Shape::Type otherType)
    {
        if (!s_initialized) {
            InitializeRegisters();
            s_initialized = true;
        }
        AddType(Create, Destroy, b2Shape::e_chain, otherType);
    }
};

}  // namespace

void PhysicsChain_InstallTwoSidedContacts()
{
    static const bool installed = [] {
        TwoSidedChainContact<b2CircleShape>::Install(b2Shape::e_circle);
        TwoSidedChainContact<b2PolygonShape>::Install(b2Shape::e_polygon);
        return true;
    }();
    (void)installed;
}
