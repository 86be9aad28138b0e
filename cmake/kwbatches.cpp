// kwbatches: forms the compile batches of one target so that batching cannot
// change what a file means. Built and run when CMake configures.
//
// A batch is one compile of several .cpp files included one after another, so
// whatever one file leaves at file scope the next one sees. A same-named helper
// of another signature silently becomes an overload (and may take the calls of
// the next file), a file-scope using-directive widens every later lookup, a
// macro rewrites every later token. So, for every file, the scan reads:
//   - the names it declares at namespace scope (anonymous namespace, static or
//     not: helpers, types, variables, aliases, enumerators, templates),
//   - every identifier it uses (member names after . and -> excepted),
//   - its file-scope using-directives, its macros and its includes.
// Two files share a batch only when neither declares a name the other uses and
// both have the same using-directives ahead of all their code. A file that
// defines a macro it leaves defined, or defines one ahead of an include, or
// includes a header after its code or under a condition, is compiled alone.
// Each batch first includes every header its files include, so no file's own
// names or using-directives are ever in force while a header is read.
//
// Usage: kwbatches <target> <max files a batch> <batch folder> <out.cmake> <sources list> [include folder]...
//        kwbatches --explain <file>...   (what the scan reads of each file)
// The sources list holds one line a file: "<group>\t<absolute path>"; files of
// different groups never share a batch.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Token {
    std::string text;
    bool ident = false;
};

struct Include {
    std::string text;  // as written: <x> or "x"
    bool hoistable = false;
};

struct FileScan {
    std::string path;
    std::string group;
    std::set<std::string> declared;  // file-local, or of a kind no header can declare for it
    std::set<std::string> external;  // functions and variables outside an anonymous namespace, not static
    std::set<std::string> used;
    std::set<std::string> operators;
    std::vector<std::string> usingDirectives;
    std::vector<Include> includes;
    std::set<std::string> headerNames;  // declared by the project headers it includes, at any depth
    std::set<std::string> headers;      // those headers
    std::set<std::string> macroUses;    // what the bodies of its macros name
    std::string alone;  // why the file must compile alone; empty when it may share
};

const std::set<std::string>& Keywords()
{
    static const std::set<std::string> words = {
        "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case", "catch",
        "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const", "consteval", "constexpr",
        "constinit", "const_cast", "continue", "co_await", "co_return", "co_yield", "decltype", "default", "delete",
        "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "float", "for",
        "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq",
        "nullptr", "operator", "or", "or_eq", "private", "protected", "public", "register", "reinterpret_cast",
        "requires", "return", "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct",
        "switch", "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename",
        "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq", "final",
        "override", "__attribute__", "__declspec"};
    return words;
}

bool IsKeyword(const std::string& s)
{
    return Keywords().count(s) != 0;
}

// The test framework's macros whose arguments only name tests: they declare
// nothing another file could call, and their test names are pasted, never
// looked up (the fixture of TEST_F and TEST_P is looked up, so it stays used).
const std::set<std::string>& TestNamingMacros()
{
    static const std::set<std::string> names = {"TEST", "TEST_F", "TEST_P", "TYPED_TEST", "TYPED_TEST_P",
                                                "INSTANTIATE_TEST_SUITE_P", "INSTANTIATE_TYPED_TEST_SUITE_P",
                                                "TYPED_TEST_SUITE", "TYPED_TEST_SUITE_P",
                                                "REGISTER_TYPED_TEST_SUITE_P",
                                                "GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST"};
    return names;
}

bool IsIdentStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsIdentChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Joins continued lines (backslash-newline) and removes comments, keeping the
// newlines so directives stay on lines of their own.
std::string JoinContinuedLines(const std::string& raw)
{
    std::string joined;
    joined.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == '\n') {
            ++i;
            continue;
        }
        if (raw[i] == '\\' && i + 2 < raw.size() && raw[i + 1] == '\r' && raw[i + 2] == '\n') {
            i += 2;
            continue;
        }
        joined += raw[i];
    }
    return joined;
}

class Scanner {
public:
    explicit Scanner(FileScan& scan) : scan_(scan) {}

    void Run(const std::string& text)
    {
        Tokenize(text);
        Parse();
        Collect();
    }

private:
    FileScan& scan_;
    std::vector<Token> tokens_;
    // Whether a code token (not a directive) came yet: includes before it can be hoisted.
    bool sawCode_ = false;
    bool macroBeforeInclude_ = false;
    std::set<std::string> liveMacros_;

    void Push(const std::string& text, bool ident)
    {
        tokens_.push_back({text, ident});
    }

    void Directive(const std::string& line, int& conditionDepth)
    {
        size_t p = 0;
        auto skipSpace = [&] {
            while (p < line.size() && (line[p] == ' ' || line[p] == '\t'))
                ++p;
        };
        auto word = [&] {
            skipSpace();
            size_t start = p;
            while (p < line.size() && IsIdentChar(line[p]))
                ++p;
            return line.substr(start, p - start);
        };
        const std::string name = word();
        if (name == "include" || name == "include_next" || name == "import") {
            skipSpace();
            std::string target = line.substr(p);
            while (!target.empty() && std::isspace(static_cast<unsigned char>(target.back())))
                target.pop_back();
            const bool hoistable = name == "include" && conditionDepth == 0 && !sawCode_ && !target.empty() &&
                                   (target[0] == '<' || target[0] == '"');
            if (!liveMacros_.empty() || macroBeforeInclude_)
                macroBeforeInclude_ = true;
            scan_.includes.push_back({target, hoistable});
            Push("#", false);
            return;
        }
        if (name == "if" || name == "ifdef" || name == "ifndef")
            ++conditionDepth;
        else if (name == "endif")
            --conditionDepth;
        if (name == "define") {
            const std::string macro = word();
            liveMacros_.insert(macro);
            scan_.declared.insert(macro);
        } else if (name == "undef") {
            liveMacros_.erase(word());
        }
        // Names a directive tests or a macro body uses are uses.
        for (size_t i = p; i < line.size();) {
            if (IsIdentStart(line[i])) {
                size_t start = i;
                while (i < line.size() && IsIdentChar(line[i]))
                    ++i;
                scan_.used.insert(line.substr(start, i - start));
                if (name == "define")
                    scan_.macroUses.insert(line.substr(start, i - start));
            } else {
                ++i;
            }
        }
        Push("#", false);
    }

    void Tokenize(const std::string& raw)
    {
        const std::string text = RemoveComments(JoinContinuedLines(raw));
        int conditionDepth = 0;
        bool lineStart = true;
        for (size_t i = 0; i < text.size();) {
            const char c = text[i];
            if (c == '\n') {
                lineStart = true;
                ++i;
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++i;
                continue;
            }
            if (lineStart && c == '#') {
                size_t end = text.find('\n', i);
                if (end == std::string::npos)
                    end = text.size();
                Directive(text.substr(i + 1, end - i - 1), conditionDepth);
                i = end;
                continue;
            }
            lineStart = false;
            sawCode_ = true;
            if (IsIdentStart(c)) {
                size_t start = i;
                while (i < text.size() && IsIdentChar(text[i]))
                    ++i;
                std::string word = text.substr(start, i - start);
                if (i < text.size() && (text[i] == '"' || text[i] == '\'') &&
                    (word == "u8" || word == "u" || word == "U" || word == "L" || word == "R" || word == "u8R" ||
                     word == "uR" || word == "UR" || word == "LR")) {
                    i = SkipLiteral(text, i, word.back() == 'R');
                    Push("\"", false);
                    continue;
                }
                Push(word, true);
                continue;
            }
            if (std::isdigit(static_cast<unsigned char>(c)) ||
                (c == '.' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
                ++i;
                while (i < text.size()) {
                    const char d = text[i];
                    if ((d == '+' || d == '-') && (text[i - 1] == 'e' || text[i - 1] == 'E' || text[i - 1] == 'p' ||
                                                   text[i - 1] == 'P')) {
                        ++i;
                    } else if (IsIdentChar(d) || d == '.' || d == '\'') {
                        ++i;
                    } else {
                        break;
                    }
                }
                Push("0", false);
                continue;
            }
            if (c == '"' || c == '\'') {
                i = SkipLiteral(text, i, false);
                Push("\"", false);
                continue;
            }
            const std::string two = text.substr(i, 2);
            if (two == "::" || two == "->") {
                Push(two, false);
                i += 2;
                continue;
            }
            if (i + 1 < text.size() && text[i + 1] == '=' && std::string("=!<>+-*/%&|^").find(c) != std::string::npos) {
                Push(two, false);
                i += 2;
                continue;
            }
            Push(std::string(1, c), false);
            ++i;
        }
    }

    // Removes comments, leaving string and character literals for the tokenizer.
    static std::string RemoveComments(const std::string& text)
    {
        std::string out;
        out.reserve(text.size());
        for (size_t i = 0; i < text.size();) {
            const char c = text[i];
            if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
                while (i < text.size() && text[i] != '\n')
                    ++i;
                continue;
            }
            if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
                size_t end = text.find("*/", i + 2);
                end = end == std::string::npos ? text.size() : end + 2;
                for (size_t k = i; k < end; ++k)
                    if (text[k] == '\n')
                        out += '\n';
                out += ' ';
                i = end;
                continue;
            }
            if (c == 'R' && i + 1 < text.size() && text[i + 1] == '"' && (i == 0 || !IsIdentChar(text[i - 1]) ||
                                                                          text[i - 1] == '8' || text[i - 1] == 'u' ||
                                                                          text[i - 1] == 'U' || text[i - 1] == 'L')) {
                const size_t end = SkipLiteral(text, i + 1, true);
                out.append(text, i, end - i);
                i = end;
                continue;
            }
            if (c == '"' || (c == '\'' && !InNumber(text, i))) {
                const size_t end = SkipLiteral(text, i, false);
                out.append(text, i, end - i);
                i = end;
                continue;
            }
            out += c;
            ++i;
        }
        return out;
    }

    // A quote inside a number (1'000, 0xFF'FF) separates digits; it opens no literal.
    static bool InNumber(const std::string& text, size_t i)
    {
        size_t start = i;
        while (start > 0 && (IsIdentChar(text[start - 1]) || text[start - 1] == '\''))
            --start;
        return start < i && std::isdigit(static_cast<unsigned char>(text[start]));
    }

    // i is at the opening quote; returns the index after the closing one.
    static size_t SkipLiteral(const std::string& text, size_t i, bool raw)
    {
        const char quote = text[i];
        if (raw && quote == '"') {
            const size_t open = text.find('(', i);
            if (open == std::string::npos)
                return text.size();
            const std::string close = ")" + text.substr(i + 1, open - i - 1) + "\"";
            const size_t end = text.find(close, open);
            return end == std::string::npos ? text.size() : end + close.size();
        }
        for (++i; i < text.size(); ++i) {
            if (text[i] == '\\') {
                ++i;
                continue;
            }
            if (text[i] == quote || text[i] == '\n')
                return i + 1;
        }
        return text.size();
    }

    const std::string& At(size_t i) const
    {
        static const std::string none;
        return i < tokens_.size() ? tokens_[i].text : none;
    }

    bool IdentAt(size_t i) const
    {
        return i < tokens_.size() && tokens_[i].ident;
    }

    // Index after the bracket matching the one at i (any of ( [ { <), counting
    // only that kind of bracket ... except that < > stop at ; { }.
    size_t SkipBalanced(size_t i) const
    {
        const std::string open = At(i);
        const std::string close = open == "(" ? ")" : open == "[" ? "]" : open == "{" ? "}" : ">";
        int depth = 0;
        int parens = 0;
        for (; i < tokens_.size(); ++i) {
            const std::string& t = tokens_[i].text;
            if (open == "<") {
                if (t == "(")
                    ++parens;
                else if (t == ")")
                    --parens;
                else if (parens == 0 && (t == ";" || t == "{" || t == "}"))
                    return i;
                if (parens > 0)
                    continue;
            }
            if (t == open)
                ++depth;
            else if (t == close && --depth == 0)
                return i + 1;
        }
        return i;
    }

    void Declare(const std::string& name)
    {
        if (!name.empty() && !IsKeyword(name))
            scan_.declared.insert(name);
    }

    struct Scope {
        char kind;  // 'n' namespace or linkage block, 'e' unscoped enum body, 'o' anything else
        std::string name;  // of a namespace: empty when anonymous
        bool anonymous = false;
        int parens = 0;
        int angles = 0;
        bool initializer = false;
    };

    // Walks the tokens and records what is declared at namespace scope.
    void Parse()
    {
        std::vector<Scope> scopes = {Scope{'n', {}, false}};
        bool prelude = true;  // only directives, namespace openings and using-directives so far
        std::string pendingBlock;  // what the next { opens: "n", "e" or ""
        std::string pendingName;   // the namespace it opens, when "n"
        bool isStatic = false;     // the declaration under way is static
        auto declareObject = [&](const std::string& name) {
            const bool local = isStatic || std::any_of(scopes.begin(), scopes.end(),
                                                       [](const Scope& x) { return x.anonymous; });
            if (name.empty() || IsKeyword(name))
                return;
            (local ? scan_.declared : scan_.external).insert(name);
        };
        for (size_t i = 0; i < tokens_.size(); ++i) {
            const std::string& t = tokens_[i].text;
            Scope& s = scopes.back();
            const bool atNamespace =
                std::all_of(scopes.begin(), scopes.end(), [](const Scope& x) { return x.kind == 'n'; });
            if (t == "{") {
                if (atNamespace && s.parens == 0 && pendingBlock == "n") {
                    scopes.push_back({'n', pendingName, pendingName.empty()});
                } else {
                    scopes.push_back(Scope{atNamespace && s.parens == 0 && pendingBlock == "e" ? 'e' : 'o', {}, false});
                    prelude = false;
                }
                pendingBlock.clear();
                pendingName = "#";
                isStatic = false;
                continue;
            }
            if (t == "}") {
                if (scopes.size() > 1)
                    scopes.pop_back();
                isStatic = false;
                continue;
            }
            if (s.kind == 'e') {
                if (tokens_[i].ident && s.parens == 0 && (At(i - 1) == "{" || At(i - 1) == ","))
                    Declare(t);
                if (t == "(")
                    ++s.parens;
                else if (t == ")")
                    --s.parens;
                continue;
            }
            if (!atNamespace)
                continue;
            if (t == "#")
                continue;
            if (t == "(") {
                ++s.parens;
                continue;
            }
            if (t == ")") {
                --s.parens;
                continue;
            }
            if (s.parens > 0)
                continue;
            if (t == ";") {
                s.initializer = false;
                s.angles = 0;
                pendingBlock.clear();
                isStatic = false;
                continue;
            }
            if (t == "," && s.angles == 0) {
                s.initializer = false;
                continue;
            }
            if (s.initializer)
                continue;
            if (t == "=") {
                s.initializer = true;
                continue;
            }
            if (t == "<") {
                ++s.angles;
                continue;
            }
            if (t == ">") {
                if (s.angles > 0)
                    --s.angles;
                continue;
            }
            if (!tokens_[i].ident)
                continue;
            if (t == "using" && At(i + 1) == "namespace") {
                std::string name;
                size_t k = i + 2;
                for (; k < tokens_.size() && At(k) != ";"; ++k)
                    name += At(k);
                std::string where;
                for (size_t d = 1; d < scopes.size(); ++d)
                    where += (scopes[d].anonymous ? std::string("(anonymous)") : scopes[d].name) + "::";
                scan_.usingDirectives.push_back(where + "{" + name + "}");
                if (!prelude)
                    scan_.alone = "a using-directive after its own code";
                i = k;
                continue;
            }
            if (t == "namespace") {
                // namespace {, namespace a::b {, inline namespace a {, namespace a = b;
                size_t k = i + 1;
                std::string last;
                while (IdentAt(k) || At(k) == "::") {
                    if (IdentAt(k))
                        last = At(k);
                    ++k;
                }
                if (At(k) == "=") {
                    Declare(last);
                    s.initializer = true;
                    prelude = false;
                    i = k;
                    continue;
                }
                pendingBlock = "n";
                pendingName.clear();
                for (size_t n = i + 1; n < k; ++n)
                    pendingName += At(n);
                i = k - 1;
                continue;
            }
            if (t == "extern" && At(i + 1) == "\"" && At(i + 2) == "{") {
                pendingBlock = "n";
                pendingName = "extern";
                ++i;
                continue;
            }
            prelude = false;
            if (t == "static")
                isStatic = true;
            if (t == "template" && At(i + 1) == "<") {
                i = SkipBalanced(i + 1) - 1;
                continue;
            }
            if (t == "operator") {
                std::string name = "operator";
                size_t k = i + 1;
                for (; k < tokens_.size() && At(k) != "(" ; ++k)
                    name += At(k);
                if (At(k) == "(" && At(k + 1) == ")" && name == "operator")
                    name += "()";
                scan_.operators.insert(name);
                i = k - 1;
                continue;
            }
            if (t == "class" || t == "struct" || t == "union" || t == "enum") {
                size_t k = i + 1;
                bool scoped = false;
                if (t == "enum" && (At(k) == "class" || At(k) == "struct")) {
                    scoped = true;
                    ++k;
                }
                while (true) {
                    if (At(k) == "[" && At(k + 1) == "[") {
                        k = SkipBalanced(k);
                    } else if (At(k) == "alignas" || At(k) == "__attribute__" || At(k) == "__declspec") {
                        k = SkipBalanced(k + 1);
                    } else {
                        break;
                    }
                }
                if (IdentAt(k) && At(k + 1) != "::")
                    Declare(At(k));
                // The body of an unscoped enum declares its enumerators here.
                size_t b = k;
                while (b < tokens_.size() && At(b) != "{" && At(b) != ";" && At(b) != "(" && At(b) != "=")
                    ++b;
                if (At(b) == "{")
                    pendingBlock = t == "enum" && !scoped ? "e" : "";
                // A base clause (or an enum's underlying type) names no new name.
                const bool head = At(k + 1) == ":" || (At(k + 1) == "final" && At(k + 2) == ":");
                i = head && At(b) == "{" ? b - 1 : k;
                continue;
            }
            if (t == "typedef") {
                size_t k = i + 1;
                for (; k < tokens_.size() && At(k) != ";" && At(k) != "{"; ++k)
                    if (IdentAt(k) && At(k - 1) != "::" && At(k + 1) != "::")
                        Declare(At(k));
                i = k - 1;
                continue;
            }
            if (t == "using") {
                // using A = ...;  or  using a::B;
                size_t k = i + 1;
                if (IdentAt(k) && At(k + 1) == "=") {
                    Declare(At(k));
                    s.initializer = true;
                    i = k + 1;
                    continue;
                }
                std::string last;
                for (; k < tokens_.size() && At(k) != ";"; ++k)
                    if (IdentAt(k))
                        last = At(k);
                Declare(last);
                i = k - 1;
                continue;
            }
            if (IsKeyword(t))
                continue;
            const std::string& prev = At(i - 1);
            const std::string& next = At(i + 1);
            if (prev == "::" || prev == "." || prev == "->" || next == "::")
                continue;
            if (next == "(") {
                const bool statementStart = i == 0 || prev == ";" || prev == "}" || prev == "{" || prev == "#";
                if (statementStart) {
                    // A macro at file scope: the test framework's name tests;
                    // any other may declare any of its arguments.
                    const size_t end = SkipBalanced(i + 1);
                    if (!TestNamingMacros().count(t))
                        for (size_t k = i + 2; k < end; ++k)
                            if (IdentAt(k) && At(k - 1) != "::" && At(k - 1) != "." && At(k - 1) != "->")
                                Declare(At(k));
                    i = end - 1;
                    continue;
                }
                if (s.angles == 0)
                    declareObject(t);
                continue;
            }
            if (s.angles == 0 && (next == "=" || next == ";" || next == "," || next == "{" || next == "[" ||
                                  next == ":"))
                declareObject(t);
        }
    }

    // Every identifier the file uses, member names after . and -> and the
    // test names of the test framework's macros excepted.
    void Collect()
    {
        for (size_t i = 0; i < tokens_.size(); ++i) {
            if (!tokens_[i].ident)
                continue;
            const std::string& t = tokens_[i].text;
            const std::string& prev = At(i - 1);
            if (prev == "." || prev == "->" || IsKeyword(t))
                continue;
            if (TestNamingMacros().count(t) && At(i + 1) == "(") {
                // TEST(Suite, Name): both pasted; TEST_F(Fixture, Name): the fixture is a class.
                const bool fixtureLooked = t != "TEST";
                if (IdentAt(i + 2) && At(i + 3) == "," && IdentAt(i + 4) && At(i + 5) == ")" &&
                    t != "INSTANTIATE_TEST_SUITE_P" && t != "INSTANTIATE_TYPED_TEST_SUITE_P") {
                    if (fixtureLooked)
                        scan_.used.insert(At(i + 2));
                    i += 5;
                    continue;
                }
            }
            scan_.used.insert(t);
        }
        for (const std::string& m : liveMacros_)
            scan_.alone = "it leaves the macro " + m + " defined";
        if (scan_.alone.empty() && macroBeforeInclude_)
            scan_.alone = "it defines a macro ahead of an include";
        if (scan_.alone.empty())
            for (const Include& inc : scan_.includes)
                if (!inc.hoistable)
                    scan_.alone = "it includes " + inc.text + " after its own code or under a condition";
    }
};

FileScan Scan(const std::string& path, const std::string& group)
{
    FileScan scan;
    scan.path = path;
    scan.group = group;
    Scanner(scan).Run(ReadFile(path));
    return scan;
}

// The project headers: what each declares at namespace scope and which
// project headers it includes. System headers are not read.
class Headers {
public:
    explicit Headers(std::vector<fs::path> roots) : roots_(std::move(roots)) {}

    // The header an include names, or empty when it is not the project's.
    std::string Resolve(const fs::path& from, const std::string& text) const
    {
        if (text.size() < 3 || text[0] != '"')
            return {};
        const std::string name = text.substr(1, text.size() - 2);
        if (fs::exists(from.parent_path() / name))
            return fs::weakly_canonical(from.parent_path() / name).string();
        for (const fs::path& root : roots_)
            if (fs::exists(root / name))
                return fs::weakly_canonical(root / name).string();
        return {};
    }

    // The names the project headers of the file declare, and (as names the
    // file uses) what their macros name: a macro's expansion is the file's
    // code too, though its names never show in the file.
    void AddNames(FileScan& file)
    {
        std::set<std::string> seen;
        macroUses_.clear();
        for (const Include& inc : file.includes)
            Walk(Resolve(file.path, inc.text), file.headerNames, seen);
        file.used.insert(macroUses_.begin(), macroUses_.end());
        file.headers = seen;
    }

    // The headers that declare a name (in any namespace).
    const std::set<std::string>* DeclaredIn(const std::string& name) const
    {
        const auto found = declaredIn_.find(name);
        return found == declaredIn_.end() ? nullptr : &found->second;
    }

    // Every project header read: a change to one may change the batches.
    std::vector<std::string> Read() const
    {
        std::vector<std::string> paths;
        for (const auto& [path, scan] : scans_)
            paths.push_back(path);
        return paths;
    }

private:
    std::vector<fs::path> roots_;
    std::map<std::string, FileScan> scans_;
    std::set<std::string> macroUses_;
    std::map<std::string, std::set<std::string>> declaredIn_;

    void Walk(const std::string& path, std::set<std::string>& names, std::set<std::string>& seen)
    {
        if (path.empty() || !seen.insert(path).second)
            return;
        auto found = scans_.find(path);
        if (found == scans_.end()) {
            found = scans_.emplace(path, Scan(path, "")).first;
            for (const std::string& name : found->second.declared)
                declaredIn_[name].insert(path);
            for (const std::string& name : found->second.external)
                declaredIn_[name].insert(path);
        }
        const FileScan& header = found->second;
        names.insert(header.declared.begin(), header.declared.end());
        names.insert(header.external.begin(), header.external.end());
        macroUses_.insert(header.macroUses.begin(), header.macroUses.end());
        for (const Include& inc : header.includes)
            Walk(Resolve(path, inc.text), names, seen);
    }
};

// A name the other file uses that a header of one file declares, which the
// other does not include: the batch would show the other a declaration it
// never saw (another overload, or a namesake in a namespace it uses).
std::string HeaderClash(const Headers& index, const FileScan& a, const FileScan& b)
{
    for (const std::string& name : b.used) {
        const std::set<std::string>* in = index.DeclaredIn(name);
        if (!in)
            continue;
        for (const std::string& header : *in)
            if (a.headers.count(header) && !b.headers.count(header))
                return fs::path(header).filename().string() + " declares " + name;
    }
    return {};
}

struct Batch {
    std::string group;
    std::vector<const FileScan*> files;
    std::set<std::string> declared;
    std::set<std::string> used;
    std::set<std::string> operators;
};

template <typename A, typename B>
bool Meet(const A& a, const B& b)
{
    if (a.size() > b.size())
        return Meet(b, a);
    for (const auto& x : a)
        if (b.count(x))
            return true;
    return false;
}

// The reason two files may not share a batch, or empty.
std::string Clash(const Headers& index, const FileScan& file, const Batch& batch)
{
    if (file.group != batch.group)
        return "another group";
    // A using-directive holds to the end of the batch, so a file may follow
    // only files whose directives it has too: the batch orders its files by
    // their directives, which must grow from file to file.
    const std::set<std::string> mine(file.usingDirectives.begin(), file.usingDirectives.end());
    for (const FileScan* other : batch.files) {
        const std::set<std::string> theirs(other->usingDirectives.begin(), other->usingDirectives.end());
        if (!std::includes(mine.begin(), mine.end(), theirs.begin(), theirs.end()) &&
            !std::includes(theirs.begin(), theirs.end(), mine.begin(), mine.end()))
            return "using-directives neither within nor beyond another's";
    }
    for (const std::string& name : file.declared)
        if (batch.used.count(name))
            return "declares " + name;
    for (const std::string& name : batch.declared)
        if (file.used.count(name))
            return "uses " + name;
    if (Meet(file.operators, batch.operators))
        return "declares the same operator";
    for (const FileScan* other : batch.files) {
        std::string clash = HeaderClash(index, *other, file);
        if (clash.empty())
            clash = HeaderClash(index, file, *other);
        if (!clash.empty())
            return clash;
    }
    return {};
}

void Add(Batch& batch, const FileScan& file)
{
    batch.files.push_back(&file);
    batch.declared.insert(file.declared.begin(), file.declared.end());
    batch.used.insert(file.used.begin(), file.used.end());
    batch.operators.insert(file.operators.begin(), file.operators.end());
}

// A quoted include the file finds beside itself is named by its full path:
// the batch lives in another folder.
std::string HoistedInclude(const FileScan& file, const std::string& text)
{
    if (text.size() > 2 && text[0] == '"') {
        const fs::path beside = fs::path(file.path).parent_path() / text.substr(1, text.size() - 2);
        if (fs::exists(beside))
            return "\"" + fs::weakly_canonical(beside).string() + "\"";
    }
    return text;
}

void WriteIfChanged(const std::string& path, const std::string& text)
{
    if (fs::exists(path) && ReadFile(path) == text)
        return;
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string CMakeQuote(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\' || c == '$' || c == ';')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

int Explain(int argc, char** argv)
{
    for (int a = 2; a < argc; ++a) {
        const FileScan scan = Scan(argv[a], "");
        std::cout << scan.path << "\n  declares:";
        for (const std::string& n : scan.declared)
            std::cout << ' ' << n;
        std::cout << "\n  declares outside (may be a header's):";
        for (const std::string& n : scan.external)
            std::cout << ' ' << n;
        for (const std::string& n : scan.operators)
            std::cout << ' ' << n;
        std::cout << "\n  using-directives:";
        for (const std::string& n : scan.usingDirectives)
            std::cout << ' ' << n;
        std::cout << "\n  alone: " << (scan.alone.empty() ? "no" : scan.alone) << "\n";
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::string(argv[1]) == "--explain")
        return Explain(argc, argv);
    if (argc < 6) {
        std::cerr << "usage: kwbatches <target> <max files a batch> <batch folder> <out.cmake> <sources list> "
                     "[include folder]...\n";
        return 2;
    }
    const std::string target = argv[1];
    const size_t maxFiles = std::max(1, std::atoi(argv[2]));
    const std::string folder = argv[3];
    const std::string outPath = argv[4];

    std::vector<FileScan> files;
    {
        std::ifstream list(argv[5]);
        std::string line;
        while (std::getline(list, line)) {
            const size_t tab = line.find('\t');
            if (tab == std::string::npos)
                continue;
            const std::string path = line.substr(tab + 1);
            if (!fs::is_regular_file(path)) {
                std::cerr << "kwbatches: no source " << path << "\n";
                return 1;
            }
            files.push_back(Scan(path, line.substr(0, tab)));
        }
    }
    // An external function or variable a header of the file declares is the
    // header's: every file that includes it sees it already.
    Headers headers(std::vector<fs::path>(argv + 6, argv + argc));
    for (FileScan& file : files) {
        headers.AddNames(file);
        for (const std::string& name : file.external)
            if (!file.headerNames.count(name))
                file.declared.insert(name);
    }

    // First fit, in the order given: a file joins the first batch of its group
    // that has room and no clash, so one file's change moves few others.
    std::vector<Batch> batches;
    std::vector<const FileScan*> alone;
    std::map<const FileScan*, std::string> clashes;  // the first clash of each file, for the report
    for (const FileScan& file : files) {
        if (!file.alone.empty()) {
            alone.push_back(&file);
            continue;
        }
        Batch* home = nullptr;
        for (Batch& batch : batches) {
            if (batch.files.size() >= maxFiles || batch.group != file.group)
                continue;
            const std::string clash = Clash(headers, file, batch);
            if (clash.empty()) {
                home = &batch;
                break;
            }
            if (!clashes.count(&file))
                clashes[&file] = clash + " (as " + fs::path(batch.files[0]->path).filename().string() + "'s batch)";
        }
        if (!home) {
            batches.push_back({file.group, {}, {}, {}, {}});
            home = &batches.back();
        }
        Add(*home, file);
    }

    fs::create_directories(folder);
    std::ostringstream cmake;
    cmake << "# Written by kwbatches for " << target << ".\n";
    cmake << "set(KW_BATCHES " << CMakeQuote(target) << ")\n";
    std::vector<std::string> batchFiles;
    std::vector<std::string> batched;
    std::set<std::string> keep;
    for (size_t b = 0; b < batches.size(); ++b) {
        Batch& batch = batches[b];
        std::stable_sort(batch.files.begin(), batch.files.end(), [](const FileScan* x, const FileScan* y) {
            return x->usingDirectives.size() < y->usingDirectives.size();
        });
        if (batch.files.size() == 1) {
            alone.push_back(batch.files[0]);
            continue;
        }
        std::ostringstream text;
        text << "// Written by kwbatches: one compile of " << batch.files.size()
             << " files, their headers first.\n";
        std::set<std::string> seen;
        for (const FileScan* file : batch.files)
            for (const Include& inc : file->includes) {
                const std::string hoisted = HoistedInclude(*file, inc.text);
                if (seen.insert(hoisted).second)
                    text << "#include " << hoisted << "\n";
            }
        for (const FileScan* file : batch.files) {
            text << "#include \"" << file->path << "\"\n";
            batched.push_back(file->path);
        }
        const std::string path = folder + "/" + target + "_batch_" + std::to_string(batchFiles.size()) + ".cpp";
        WriteIfChanged(path, text.str());
        batchFiles.push_back(path);
        keep.insert(fs::path(path).filename().string());
    }
    // Batches left from an earlier configure would only confuse a reader.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(target + "_batch_", 0) == 0 && !keep.count(name))
            fs::remove(entry.path());
    }
    cmake << "set(KW_BATCH_FILES";
    for (const std::string& f : batchFiles)
        cmake << "\n    " << CMakeQuote(f);
    cmake << ")\nset(KW_BATCHED_SOURCES";
    for (const std::string& f : batched)
        cmake << "\n    " << CMakeQuote(f);
    cmake << ")\nset(KW_BATCH_HEADERS";
    for (const std::string& f : headers.Read())
        cmake << "\n    " << CMakeQuote(f);
    cmake << ")\n";
    // Why each file compiles alone, for a reader of the build folder.
    std::ostringstream report;
    for (const FileScan* file : alone)
        report << file->path << ": " << (file->alone.empty() ? clashes[file] : file->alone) << "\n";
    for (size_t b = 0; b < batches.size(); ++b)
        if (batches[b].files.size() > 1) {
            report << "batch:";
            for (const FileScan* file : batches[b].files)
                report << ' ' << file->path;
            report << "\n";
        }
    WriteIfChanged(folder + "/" + target + ".txt", report.str());
    WriteIfChanged(outPath, cmake.str());
    return 0;
}
