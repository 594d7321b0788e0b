#pragma once
// Small decisions of the GPU surfaces and presenters that do not need the window system: which driver
// entry points count as missing, how a failed composition step reads in the log, and a guard that lets a
// failing surface report itself once instead of on every frame.

#include <cstdint>
#include <string>
#include <string_view>

namespace lumo {

// Some drivers answer wglGetProcAddress with 1, 2, 3 or -1 instead of null for a function they lack.
bool glProcMissing(const void* proc);

// "[Composition] {step} failed HRESULT=0x{code}" with the code as eight upper-case hexadecimal digits.
std::string compositionFailureText(std::string_view step, std::uint32_t hresult);

// The system's message for a Windows error code without trailing line breaks and blanks; the code in
// decimal when the system has no text; "0" for code 0.
std::string systemErrorText(unsigned long code);

// Compiles the composition presenter's shaders now, on the calling thread, unless that was done (or is
// being done) already: a program calls it on a thread of its own at start so that no window's first show
// waits for the compiler. Nothing where there is no composition presenter.
void prepareCompositionShaders();

// Tells when a repeating failure deserves a log line: the first failure after a success (or after
// construction) is reported, the ones that follow stay quiet until something succeeds again.
class FailureReport {
public:
    // Records a failed attempt; true when this one should be logged.
    bool failed() {
        const bool first = !failing_;
        failing_ = true;
        ++count_;
        return first;
    }
    // Records a success; true when it ends a run of failures (worth a recovery line).
    bool succeeded() {
        const bool recovered = failing_;
        failing_ = false;
        return recovered;
    }
    bool failing() const { return failing_; }
    // Failures since construction, reported or not.
    std::uint64_t count() const { return count_; }

private:
    bool failing_ = false;
    std::uint64_t count_ = 0;
};

}  // namespace lumo
