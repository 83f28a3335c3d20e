#pragma once

namespace marvu {

class Ref;

// Drops everything the client holds for the account that just signed out (its tickets, orders,
// credits, invitations, devices, feedback, the announcements fetched for its role and the ticket
// replies already announced), so that the next account starts from nothing it did not ask for.
// States nobody shows are simply released; a page still showing one asks the backend again.
void dropAccountState(const Ref &ref);

}  // namespace marvu
