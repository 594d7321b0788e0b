#include "shell/config_problem_tip.h"

#include "app/i18n/language_manager.h"

namespace quorv {

std::string ConfigProblemTip(const ConfigLoadProblem& problem, const std::string& keptForm,
                             const std::string& plainForm) {
    std::string text = FillTextPlaceholder(problem.keptAs.empty() ? plainForm : keptForm, problem.file);
    text = FillTextPlaceholder(text, problem.reason);
    return problem.keptAs.empty() ? text : FillTextPlaceholder(text, problem.keptAs);
}

}  // namespace quorv
