#pragma once
// A scheduled task's trigger text as the schedule page edits it: the editable form of the five kinds of
// trigger ("at 18:00", "every 25m", "every 2h at :00", "cycle 25m,5m" and any other text kept as typed),
// the readable summary shown on a task's trigger button, and the body of the trigger editor dialog.

#include <cstdint>
#include <memory>
#include <string>

#include "settings/framework/draft.h"

namespace lumo {
class Column;
class Widget;
}  // namespace lumo

namespace quorv::settings {

struct TriggerEdit {
    // "at", "every", "every_aligned", "cycle" or "custom".
    std::string type = "custom";
    // Unit letter of "every": "s", "m", "h" or "d".
    std::string unit = "m";
    // The list of "cycle", as typed (the text after "cycle ").
    std::string cycle = "25m,5m";
    // The text of "custom".
    std::string custom;
    std::int32_t hour = 18;
    std::int32_t minute = 0;
    std::int32_t every = 25;
    std::int32_t alignedHours = 2;
    std::int32_t alignedMinute = 0;
    // The editor's label that shows the current text.
    std::weak_ptr<lumo::Text> preview;

    // The trigger text of the current type; an unknown type is written like "custom".
    std::string ToText() const;
    // Shows ToText() in the preview label while it exists.
    void RefreshPreview() const;
};

// The editable form of a trigger text; a text of no known form stays "custom" (never fails).
TriggerEdit ParseTriggerEdit(const std::string& text);

// The readable label of a trigger ("Daily at 7:05", "Every 25 Minutes", "Cycle · 25 Minutes / 5 Minutes");
// a text of no form it knows comes back unchanged.
std::string TriggerSummary(const Page& page, const std::string& trigger);

// One duration token ("25m") in words ("25 Minutes").
std::string DurationLabel(const Page& page, const std::string& token);

// Empties column and fills it with the trigger editor: the type buttons, the fields of the chosen type and
// the preview of the resulting text. Type and unit buttons build the column again.
void BuildTriggerFields(const std::shared_ptr<Page>& page, const std::shared_ptr<TriggerEdit>& edit,
                        const std::shared_ptr<lumo::Column>& column);

// The value of a number field's text: optional blanks, one optional sign and decimal digits, nothing
// after them; clamped to min..max. Nothing for any other text.
std::optional<std::int32_t> ParseTriggerNumber(const std::string& text, std::int32_t min, std::int32_t max);

}  // namespace quorv::settings
