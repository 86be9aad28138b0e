// The with statement: its body runs once for every instance the target
// names, with that instance as self and the statement's self as other.
// With_Begin takes the instances once, With_Next steps backwards through
// them, With_End restores self and other; With_End must always run.
#pragma once

#include <cstdint>

struct CInstance;

struct WithLoopState {
    CInstance* savedSelf;
    CInstance* savedOther;
    CInstance** list;     // entry 0 is null and ends the walk; null when none was built
    CInstance** cursor;   // one past the entry With_Next reads next
};

// Count of visits: 0 when none, -1 for noone, global and local (nothing changed).
int32_t With_Begin(WithLoopState* state, CInstance** self, CInstance** other, int32_t target);
bool With_Next(WithLoopState* state, CInstance** self, CInstance** other);
void With_End(WithLoopState* state, CInstance** self, CInstance** other);
// The object-index case of With_Begin, shared with the interpreter.
int32_t With_CollectObjectInstances(WithLoopState* state, CInstance** self, CInstance** other, int32_t objectIndex);

// The scoped form for compiled code: the iteration ends however the body is
// left (break, return, exception).
//
//     for (WithIteration w(self, other, target); w.Active(); w.Advance()) { body }
class WithIteration {
public:
    WithIteration(CInstance*& self, CInstance*& other, int32_t target)
        : self_(self), other_(other), count_(With_Begin(&state_, &self, &other, target)), active_(count_ > 0)
    {
    }
    ~WithIteration() { With_End(&state_, &self_, &other_); }
    WithIteration(const WithIteration&) = delete;
    WithIteration& operator=(const WithIteration&) = delete;

    int32_t Count() const { return count_; }
    bool Active() const { return active_; }
    void Advance() { active_ = With_Next(&state_, &self_, &other_); }

private:
    WithLoopState state_;
    CInstance*& self_;
    CInstance*& other_;
    int32_t count_;
    bool active_;
};
