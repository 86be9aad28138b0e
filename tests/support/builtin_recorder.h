// Records the calls of chosen built-ins (name, numbers, texts) and then runs
// each one, so a test can read what a draw event asked for and the frame is
// still drawn. One recorder at a time; it puts the built-ins back when it dies.
#pragma once

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/value.h"
#include "engine/runtime/value_convert.h"

class BuiltinRecorder {
public:
    struct Call {
        std::string name;
        std::vector<double> args;        // numbers; NaN for a text
        std::vector<std::string> texts;  // texts; "" for anything else
    };
    static constexpr size_t MaxHooked = 96;

    explicit BuiltinRecorder(std::vector<std::string> names) : names_(std::move(names))
    {
        Current() = this;
        const auto hooks = MakeHooks(std::make_index_sequence<MaxHooked>());
        for (size_t i = 0; i < names_.size() && i < MaxHooked; ++i) {
            const char* name = nullptr;
            int count = 0, flag = 0;
            Code_Function_GetInfo(Code_Function_Find(names_[i].c_str()), &name, &originals_[i], &count, &flag);
            Code_Function_Replace(names_[i].c_str(), hooks[i]);
        }
    }
    ~BuiltinRecorder()
    {
        for (size_t i = 0; i < names_.size() && i < MaxHooked; ++i)
            Code_Function_Replace(names_[i].c_str(), originals_[i]);
        Current() = nullptr;
    }
    BuiltinRecorder(const BuiltinRecorder&) = delete;
    BuiltinRecorder& operator=(const BuiltinRecorder&) = delete;

    const std::vector<Call>& Calls() const { return calls_; }
    void Clear() { calls_.clear(); }
    std::vector<Call> Of(const std::string& name) const
    {
        std::vector<Call> out;
        for (const Call& c : calls_)
            if (c.name == name) out.push_back(c);
        return out;
    }
    // One line per call, numbers with up to six significant digits: the form
    // of the golden logs.
    std::string Log() const
    {
        std::string out;
        char number[32];
        for (const Call& c : calls_) {
            out += c.name;
            for (size_t i = 0; i < c.args.size(); ++i) {
                if (std::isnan(c.args[i])) {
                    out += " \"" + c.texts[i] + "\"";
                } else {
                    std::snprintf(number, sizeof number, " %.6g", c.args[i] == 0 ? 0.0 : c.args[i]);
                    out += number;
                }
            }
            out += '\n';
        }
        return out;
    }

private:
    static BuiltinRecorder*& Current()
    {
        static BuiltinRecorder* current = nullptr;
        return current;
    }
    template <size_t I>
    static void Hook(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
    {
        BuiltinRecorder* r = Current();
        Call call{r->names_[I], {}, {}};
        for (int i = 0; i < argc; ++i) {
            // Numbers as they read; anything else that is not a text (unset,
            // a pointer such as a texture, an array) logs as 0 without the
            // conversion error that reading it as a number would report.
            const uint32_t kind = Value_Kind(&args[i]);
            const bool number = kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 ||
                                kind == VALUE_BOOL || kind == VALUE_UNDEFINED;
            call.args.push_back(kind == VALUE_STRING ? std::nan("") : number ? Value_ToReal(&args[i]) : 0.0);
            call.texts.push_back(kind == VALUE_STRING ? Value_StringText(&args[i]) : "");
        }
        r->calls_.push_back(std::move(call));
        r->originals_[I](result, self, other, argc, args);
    }
    template <size_t... I>
    static std::array<BuiltinFunction, MaxHooked> MakeHooks(std::index_sequence<I...>)
    {
        return {Hook<I>...};
    }

    std::vector<std::string> names_;
    std::array<BuiltinFunction, MaxHooked> originals_{};
    std::vector<Call> calls_;
};
