// Collects runtime error reports while in scope. Meanwhile Error_Runtime and
// VM_RuntimeError return to their caller instead of ending the process, so a
// test can check the message and the caller's fallback result.
#pragma once

#include <string>
#include <vector>

#include "engine/runtime/error.h"

class ErrorCapture {
public:
    struct Report {
        std::string message;
        bool fatal;
    };

    ErrorCapture() : previous(Error_SetReportHook(&Record)) { Reports().clear(); }
    ~ErrorCapture() { Error_SetReportHook(previous); }
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    size_t Count() const { return Reports().size(); }
    // The message of the latest report, "" when none.
    std::string Last() const { return Reports().empty() ? std::string() : Reports().back().message; }
    bool LastFatal() const { return !Reports().empty() && Reports().back().fatal; }
    const std::vector<Report>& All() const { return Reports(); }

private:
    static std::vector<Report>& Reports()
    {
        static std::vector<Report> reports;
        return reports;
    }
    static void Record(const char* message, bool fatal) { Reports().push_back({message, fatal}); }

    ErrorReportHook previous;
};
