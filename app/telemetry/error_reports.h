#pragma once
// What a feature asks of the error reports: whether they are on, and recording one event. The
// reports service implements it; a feature that records failures is handed this, not the service.
// NoErrorReports is for a feature built without reports (a test, a bench): off, and it keeps nothing.

#include <string>

#include "app/telemetry/telemetry_event.h"

namespace quorv {

class ErrorReports {
public:
    virtual bool IsEnabled() const = 0;
    // Any thread; returns at once. Category and name are required.
    virtual void RecordEvent(std::string category, std::string name, std::string detail,
                             DiagnosticFields fields = {}) = 0;

protected:
    ~ErrorReports() = default;
};

ErrorReports& NoErrorReports();

}  // namespace quorv
