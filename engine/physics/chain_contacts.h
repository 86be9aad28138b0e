// Chain fixtures collide from both sides of every edge, as edge fixtures do:
// a body is pushed out towards the side its centre lies on, whichever way
// the chain's points run. Box2D's own chain contacts are one-sided.
#pragma once

// Puts the two-sided chain contacts in Box2D's contact table; once is
// enough, any later call does nothing. Called before a world steps.
void PhysicsChain_InstallTwoSidedContacts();
