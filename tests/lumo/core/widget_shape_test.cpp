// The shape of the widget class: its size and the data members it shows to everyone.

#include "lumo/core/widget.h"
#include "tests/support/source_dir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace lumo {
namespace {

// Ceiling of sizeof(Widget) in bytes; lower it when the widget shrinks.
constexpr size_t kWidgetSizeCeiling = 736;
// Ceiling of the data members Widget declares public; lower it when fields go private.
constexpr size_t kPublicFieldCeiling = 0;

std::string widgetHeaderPath() {
    return quorv::test_support::SourceDir() + "/lumo/core/widget.h";
}

// Drops // and /* */ comments and the text of string and character literals.
std::string withoutCommentsAndLiterals(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "//") == 0) {
            i = text.find('\n', i);
            if (i == std::string::npos)
                break;
            out += '\n';
        } else if (text.compare(i, 2, "/*") == 0) {
            i = text.find("*/", i + 2);
            if (i == std::string::npos)
                break;
            ++i;
        } else if (text[i] == '"' || text[i] == '\'') {
            const char quote = text[i];
            out += quote;
            for (++i; i < text.size() && text[i] != quote; ++i)
                if (text[i] == '\\')
                    ++i;
            out += quote;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool startsWithWord(const std::string& s, const std::string& word) {
    return s.compare(0, word.size(), word) == 0 && (s.size() == word.size() || !std::isalnum(s[word.size()]));
}

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The template arguments removed, so a type like std::function<void(bool)> holds no parenthesis.
std::string withoutTemplateArguments(const std::string& s) {
    std::string out;
    int depth = 0;
    for (char c : s) {
        if (c == '<')
            ++depth;
        else if (c == '>' && depth > 0)
            --depth;
        else if (depth == 0)
            out += c;
    }
    return out;
}

// True when a member declaration (the text up to its ';' or '{') declares a non-static data member.
bool declaresDataMember(const std::string& declaration) {
    const std::string d = trimmed(declaration);
    if (d.empty())
        return false;
    for (const char* word : {"using", "friend", "static", "static_assert", "typedef", "enum", "class", "struct",
                             "virtual", "explicit", "template", "operator"})
        if (startsWithWord(d, word))
            return false;
    const std::string plain = withoutTemplateArguments(d);
    // An initialiser may hold parentheses; what comes before '=' or '{' decides.
    const std::string head = plain.substr(0, plain.find_first_of("={"));
    return head.find('(') == std::string::npos && head.find('~') == std::string::npos &&
           head.find("operator") == std::string::npos;
}

struct ClassShape {
    bool found = false;
    std::vector<std::string> publicFields;
};

// The public non-static data members of `class Widget` in the header text (one level of braces: the
// member functions' bodies and nested types are skipped whole).
ClassShape widgetShape(const std::string& header) {
    ClassShape shape;
    const std::string text = withoutCommentsAndLiterals(header);
    const auto start = text.find("class Widget :");
    if (start == std::string::npos)
        return shape;
    auto i = text.find('{', start);
    if (i == std::string::npos)
        return shape;
    shape.found = true;
    bool isPublic = false;  // a class starts private
    std::string statement;
    for (++i; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '}')
            break;  // the class's end
        if (c == '{') {
            // A member function body, a nested type or a braced initialiser: skip to its matching brace.
            const bool initialiser =
                trimmed(statement).empty() ? false : withoutTemplateArguments(statement).find('(') == std::string::npos;
            int depth = 1;
            while (depth > 0 && ++i < text.size())
                depth += text[i] == '{' ? 1 : text[i] == '}' ? -1 : 0;
            if (initialiser) {
                statement += "{}";
                continue;
            }
            // A function with a body (or a nested type) ends here; a nested type's declarator list is rare.
            statement.clear();
            continue;
        }
        if (c == ':' && (i + 1 >= text.size() || text[i + 1] != ':') && (i == 0 || text[i - 1] != ':')) {
            const std::string label = trimmed(statement);
            if (label == "public" || label == "protected" || label == "private") {
                isPublic = label == "public";
                statement.clear();
                continue;
            }
        }
        if (c == ';') {
            if (isPublic && declaresDataMember(statement))
                shape.publicFields.push_back(trimmed(statement));
            statement.clear();
            continue;
        }
        statement += c;
    }
    return shape;
}

TEST(WidgetShape, SizeStaysWithinItsCeiling) {
    std::cout << "sizeof(Widget) = " << sizeof(Widget) << " bytes (ceiling " << kWidgetSizeCeiling << ")\n";
    ::testing::Test::RecordProperty("sizeof_widget", static_cast<int>(sizeof(Widget)));
    EXPECT_LE(sizeof(Widget), kWidgetSizeCeiling);
}

TEST(WidgetShape, PublicDataMembersStayWithinTheirCeiling) {
    const std::string path = widgetHeaderPath();
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "cannot read " << path;
    std::stringstream text;
    text << in.rdbuf();
    const ClassShape shape = widgetShape(text.str());
    ASSERT_TRUE(shape.found) << "no class Widget in " << path;
    std::cout << "Widget public data members: " << shape.publicFields.size() << " (ceiling " << kPublicFieldCeiling
              << ")\n";
    ::testing::Test::RecordProperty("public_fields", static_cast<int>(shape.publicFields.size()));
    std::string list;
    for (const auto& f : shape.publicFields)
        list += "  " + f + "\n";
    EXPECT_LE(shape.publicFields.size(), kPublicFieldCeiling) << list;
}

// The counter itself, on small classes whose count is known.
TEST(WidgetShape, CounterFindsPublicDataMembersOnly) {
    struct Case {
        const char* name;
        const char* header;
        size_t fields;
    };
    const Case cases[] = {
        {"private by default", "class Widget : public B { int a; float b = 1.0f; };", 0},
        {"public fields", "class Widget : public B {\npublic:\n int a;\n std::function<void(bool)> onHover;\n};", 2},
        {"functions are not fields",
         "class Widget : public B {\npublic:\n void f();\n virtual int g() const { return 1; }\n Widget();\n"
         " ~Widget();\n Widget& operator=(const Widget&) = delete;\n};",
         0},
        {"statics, types and aliases are not fields",
         "class Widget : public B {\npublic:\n static int s;\n using T = int;\n struct P { int x; };\n"
         " enum class E { A, B };\n};",
         0},
        {"sections switch",
         "class Widget : public B {\npublic:\n int a;\nprotected:\n int b;\npublic:\n int c;\n"
         "private:\n int d;\n};",
         2},
        {"initialisers and qualified names",
         "class Widget : public B {\npublic:\n std::string name = \"a;b{\";\n Cursor c = Cursor::arrow;\n"
         " Color k{0, 0, 0, 1};\n const uint64_t id;\n};",
         4},
        {"comments are skipped", "class Widget : public B {\npublic:\n // int a;\n /* int b; */ int c;\n};", 1},
    };
    for (const auto& c : cases) {
        const ClassShape shape = widgetShape(c.header);
        EXPECT_TRUE(shape.found) << c.name;
        EXPECT_EQ(shape.publicFields.size(), c.fields) << c.name;
    }
}

}  // namespace
}  // namespace lumo
