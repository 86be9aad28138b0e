// Globals a test changes, given back their values when it ends, however it ends.
#pragma once

#include <tuple>

template <typename... T>
class KeptValues {
public:
    explicit KeptValues(T&... places) : places_(places...), values_(places...) {}
    KeptValues(const KeptValues&) = delete;
    KeptValues& operator=(const KeptValues&) = delete;
    ~KeptValues() { places_ = values_; }

private:
    std::tuple<T&...> places_;
    std::tuple<T...> values_;
};
