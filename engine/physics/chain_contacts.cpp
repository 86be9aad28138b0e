#include "engine/physics/chain_contacts.h"

#include <new>
#include <type_traits>
#include <utility>

#include <box2d/box2d.h>

namespace {

// A contact between one edge of a chain (fixture A) and a circle or a
// polygon (fixture B). Box2D's chain edges are one-sided: a body on the side
// the winding turns away from passed through. Each edge is handed over
// facing the body's centre instead (turned round, with its neighbours
// swapped, when the centre lies behind it), so it holds from both sides and
// still has its neighbours: a body at a join touches the one edge it lies
// over, on either side of the chain, as on one long edge.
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
        const auto* other = static_cast<const Shape*>(m_fixtureB->GetShape());
        b2Vec2 centre;
        if constexpr (std::is_same_v<Shape, b2CircleShape>) centre = other->m_p;
        else centre = other->m_centroid;
        centre = b2MulT(xfA, b2Mul(xfB, centre));
        // The front of a one-sided edge is on the right of its direction.
        const b2Vec2 along = edge.m_vertex2 - edge.m_vertex1;
        const b2Vec2 right(along.y, -along.x);
        if (b2Dot(right, centre - edge.m_vertex1) < 0.0f) {
            std::swap(edge.m_vertex1, edge.m_vertex2);
            std::swap(edge.m_vertex0, edge.m_vertex3);
        }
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
