#include "input/gestures/template_path.h"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

namespace quorv {

namespace {

// strtod over a copy, so a part is never read past its end.
std::optional<double> ReadCoordinate(std::string_view part) {
    const std::string text(part);
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(begin, &end);
    if (end == begin || errno == ERANGE)
        return std::nullopt;
    return value;
}

}  // namespace

TemplatePathStatus ParseTemplatePath(std::string_view text, std::vector<GesturePoint>& points) {
    points.clear();
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t blank = text.find(' ', pos);
        if (blank == std::string_view::npos)
            blank = text.size();
        const std::string_view piece = text.substr(pos, blank - pos);
        pos = blank + 1;
        if (piece.empty())
            continue;

        const std::size_t comma = piece.find(',');
        if (comma == std::string_view::npos || piece.find(',', comma + 1) != std::string_view::npos)
            continue;
        const std::optional<double> x = ReadCoordinate(piece.substr(0, comma));
        const std::optional<double> y = x ? ReadCoordinate(piece.substr(comma + 1)) : std::nullopt;
        if (!x || !y)
            return TemplatePathStatus::kBadNumber;
        points.push_back({*x, *y});
    }
    return TemplatePathStatus::kOk;
}

}  // namespace quorv
