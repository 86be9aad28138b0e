// Records the calls of chosen built-ins (name, numbers, texts) and then runs
// each one, so a test can read what a draw event asked for and the frame is
// still drawn. A recorder set to answer runs only the names before a given
// one and answers the rest itself (fixed chances, test input), so a test
// sees every call with its arguments and decides what the game is told.
// One recorder at a time; it puts the built-ins back when it dies.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error.h"
#include "engine/runtime/value.h"
#include "engine/runtime/value_convert.h"
#include "engine/world/instance.h"
#include "tests/support/replaced_builtin.h"

class BuiltinRecorder {
public:
    struct Call {
        std::string name;
        std::vector<double> args;        // numbers; NaN for a text
        std::vector<std::string> texts;  // texts; "" for anything else
        int32_t self = -1;               // the instance it ran for; -1 for none
        int32_t statement = -1;          // the statement of the game code that called it; -1 for none
    };
    static constexpr size_t MaxHooked = 96;

    // The result of an answered built-in, from its recorded call and its arguments.
    using Answer = void (*)(RValue& result, const Call& call, int argc, RValue* args);
    struct Answering {
        size_t from = std::numeric_limits<size_t>::max();  // names from this index on are answered, not run
        Answer answer = nullptr;
        // A pointer argument (a texture) records as its address and any other
        // value that is neither number nor text as NaN, so a test can compare
        // textures; otherwise both record as 0, the form of the golden logs.
        bool pointersAsAddresses = false;
    };

    explicit BuiltinRecorder(std::vector<std::string> names) : BuiltinRecorder(std::move(names), Answering{}) {}
    BuiltinRecorder(std::vector<std::string> names, Answering answering)
        : names_(std::move(names)), answering_(answering)
    {
        Current() = this;
        const auto hooks = MakeHooks(std::make_index_sequence<MaxHooked>());
        for (size_t i = 0; i < names_.size() && i < MaxHooked; ++i) {
            originals_[i] = ReplaceBuiltin(names_[i].c_str(), hooks[i]);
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

    // The recorder in place now (there is one at a time).
    static BuiltinRecorder& Running() { return *Current(); }

    const std::vector<Call>& Calls() const { return calls_; }
    std::vector<Call>& Calls() { return calls_; }
    void Clear() { calls_.clear(); }
    std::vector<Call> Of(const std::string& name) const
    {
        std::vector<Call> out;
        for (const Call& c : calls_)
            if (c.name == name) out.push_back(c);
        return out;
    }
    // The names of the calls, in order.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (const Call& c : calls_) out.push_back(c.name);
        return out;
    }
    // A value as an answering recorder set for addresses records it.
    static double NumberOrAddress(const RValue* v)
    {
        switch (Value_Kind(v)) {
        case VALUE_REAL:
        case VALUE_INT32:
        case VALUE_INT64:
        case VALUE_BOOL:
            return Value_ToReal(const_cast<RValue*>(v));
        case VALUE_PTR:
            return double(reinterpret_cast<uintptr_t>(v->ptr));
        default:
            return std::nan("");
        }
    }
    // random, irandom and choose answer this fraction of their range (choose:
    // the argument that far along); anything else answers 0.
    static double& Fraction()
    {
        static double f = 0.5;
        return f;
    }
    static void AnswerByFraction(RValue& result, const Call& call, int argc, RValue* args)
    {
        if (call.name == "random") result = Value_Real(call.args.at(0) * Fraction());
        else if (call.name == "irandom") result = Value_Real(std::floor(call.args.at(0) * Fraction()));
        else if (call.name == "choose") Value_MakeCopy(&result, &args[std::min(argc - 1, int(argc * Fraction()))]);
        else result = Value_Real(0);
    }
    // A number as the golden logs write it: exactly, as the shortest
    // fixed-point text that reads back as the same double (white 16777215 and
    // 0xFFFFCD log apart; a float argument shows its float rounding).
    static void AppendNumber(std::string& out, double d)
    {
        char number[400];  // the longest double in fixed point fits
        const auto r = std::to_chars(number, number + sizeof number, d == 0 ? 0.0 : d, std::chars_format::fixed);
        out.append(number, r.ptr);
    }
    // One line per call, texts quoted: the form of the golden logs.
    std::string Log() const
    {
        std::string out;
        for (const Call& c : calls_) {
            out += c.name;
            for (size_t i = 0; i < c.args.size(); ++i) {
                out += ' ';
                if (std::isnan(c.args[i]))
                    out += "\"" + c.texts[i] + "\"";
                else
                    AppendNumber(out, c.args[i]);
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
        Call call{r->names_[I], {}, {}, self ? self->id : -1};
        // The innermost record that holds a statement: built-ins hold none.
        for (const CallStackRecord* s = CallStackHead ? *CallStackHead : nullptr; s; s = s->previous)
            if (s->statement >= 0) {
                call.statement = s->statement;
                break;
            }
        for (int i = 0; i < argc; ++i) {
            // Numbers as they read; anything else that is not a text (unset,
            // a pointer such as a texture, an array) logs as 0 without the
            // conversion error that reading it as a number would report.
            const uint32_t kind = Value_Kind(&args[i]);
            const bool number = kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 ||
                                kind == VALUE_BOOL || kind == VALUE_UNDEFINED;
            if (kind == VALUE_STRING) call.args.push_back(std::nan(""));
            else if (r->answering_.pointersAsAddresses) call.args.push_back(NumberOrAddress(&args[i]));
            else call.args.push_back(number ? Value_ToReal(&args[i]) : 0.0);
            call.texts.push_back(kind == VALUE_STRING ? Value_StringText(&args[i]) : "");
        }
        r->calls_.push_back(std::move(call));
        if (I < r->answering_.from) {
            r->originals_[I](result, self, other, argc, args);
            return;
        }
        Value_Clear(&result);
        r->answering_.answer(result, r->calls_.back(), argc, args);
    }
    template <size_t... I>
    static std::array<BuiltinFunction, MaxHooked> MakeHooks(std::index_sequence<I...>)
    {
        return {Hook<I>...};
    }

    std::vector<std::string> names_;
    Answering answering_;
    std::array<BuiltinFunction, MaxHooked> originals_{};
    std::vector<Call> calls_;
};
