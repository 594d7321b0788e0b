#include "settings/pages/general_about.h"

#include "lumo/core/canvas.h"
#include "lumo/core/event.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/widget_of.h"
#include "lumo/platform/image.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/interaction_container.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/settings_palette.h"
#include "settings/framework/version_check.h"

namespace quorv::settings {
namespace {

const lumo::Color kAboutGreen = lumo::Color::fromRgb(0x22C55E);

constexpr const char* kOpenFolderIcon =
    "<path d='M3 7a2 2 0 0 1 2-2h5l2 2h7a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2Z'/><path d='M3 11h18'/>";
constexpr const char* kExportIcon = "<path d='M12 3v12m-5-5 5 5 5-5M5 21h14'/>";
constexpr const char* kImportIcon = "<path d='M12 21V9m5 5-5-5-5 5M5 3h14'/>";

// A clickable card of the configuration file actions: title and description on the left, an icon on a
// faint disc at the right end.
class FileAction : public lumo::WidgetOf<FileAction, lumo::InteractionContainer> {
public:
    FileAction(const Page& page, const std::string& titleKey, const std::string& descKey, const std::string& iconPaths);
    ~FileAction() override;

    void Bind(std::function<void()> action);
    void onPaint(lumo::Canvas* canvas) override;

    lumo::Color iconColor;
    std::shared_ptr<lumo::Image> icon;
};

FileAction::FileAction(const Page& page, const std::string& titleKey, const std::string& descKey,
                       const std::string& iconPaths) {
    auto texts = page.MakeColumn();
    texts->setSpacing(3);
    auto title = page.Label(page.tr(titleKey), 14);
    title->setFontWeight(lumo::FontWeight::SemiBold);
    texts->addChild(title);
    auto desc = page.Label(page.tr(descKey), 14);
    desc->setTextColor(page.mutedColor);
    texts->addChild(desc);
    auto iconRoom = lumo::Container::create();
    iconRoom->setSize(34.88f, 34.88f);
    auto row = lumo::Row::create({Expand(1, texts), iconRoom});
    row->setSpacing(14.4f);
    row->setCrossAxisAlignment(lumo::kCrossCenter);
    setChild(row);

    const Palette palette = MakePalette(page.dark);
    setPaddingSymmetric(14.4f, 12.48f);
    setMinSize(0, 65.6f);
    setCornerRadius(12);
    setBorder(1, page.tintColor);
    setBackgroundColor(lumo::lerpColor(palette.border, page.surfaceColor, 0.28f));
    setFocusable(true);
    setButtonRole();
    setSemanticsLabel(page.tr(titleKey));
    hoverColor = lumo::withAlpha(palette.accent, 0.06f);
    pressedColor = lumo::withAlpha(palette.accent, 0.12f);
    iconColor = page.textColor;
    const std::string svg = std::string(
                                "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' "
                                "stroke='") +
                            (page.dark ? "#f5f5f5" : "#18181b") + "' stroke-width='2.25'>" + iconPaths + "</svg>";
    icon = lumo::Image::fromData(svg.data(), svg.size());
}

FileAction::~FileAction() = default;

void FileAction::Bind(std::function<void()> action) {
    setOnTap(action);
    setOnKey([action](lumo::KeyEvent& key) {
        if (lumo::isActivationKey(key)) {
            action();
            key.handled = true;
        }
    });
}

void FileAction::onPaint(lumo::Canvas* canvas) {
    lumo::Paint fill;
    fill.color = highlightColor();
    canvas->drawRoundRect({0, 0, frame().width, frame().height}, 12, 12, fill);
    fill.color = lumo::withAlpha(iconColor, 0.05f);
    const float discTop = (frame().height - 34.88f) / 2;
    canvas->drawRoundRect(lumo::Rect::fromXYWH(frame().width - 49.28f, discTop, 34.88f, 34.88f), 17.44f, 17.44f, fill);
    if (icon && !icon->empty() && (icon->width() > 0 || icon->height() > 0))
        canvas->drawImage(*icon, frame().width - 40.34f, (frame().height - 17) / 2, 17, 17, nullptr, 1.0f);
}

void PostAction(const Page& page, ProgramRequest request) {
    if (page.post)
        page.post(NativeCommand{std::move(request)});
}

// The text member of an object in the page state; empty when the entry or the member is missing.
std::string StateText(const nlohmann::json& entry, const char* member) {
    if (!entry.is_object())
        return {};
    const auto it = entry.find(member);
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::shared_ptr<lumo::Widget> NewVersionCard(const Page& page, const std::string& current, const std::string& remote,
                                             const std::string& notes) {
    auto dot = lumo::Container::create();
    dot->setSize(7, 7);
    dot->setCornerRadius(4);
    dot->setBackgroundColor(kAboutGreen);
    auto heading = page.Label(page.tr("settings.general.new_version"), 12.8f);
    heading->setFontWeight(lumo::FontWeight::Bold);
    heading->setTextColor(lumo::withAlpha(page.textColor, page.textColor.a * 0.82f));
    auto headingRow = lumo::Row::create({dot, heading});
    headingRow->setSpacing(7.36f);
    headingRow->setCrossAxisAlignment(lumo::kCrossCenter);

    auto from = page.Label(current.empty() ? "..." : current, 13.12f);
    from->setFontFamily("Consolas");
    from->setTextColor(page.mutedColor);
    auto arrow = page.Label("\xE2\x86\x92", 14.72f);
    arrow->setTextColor(page.mutedColor);
    auto to = page.Label(remote, 13.12f);
    to->setFontFamily("Consolas");
    to->setFontWeight(lumo::FontWeight{760});
    to->setTextColor(lumo::lerpColor(page.textColor, kAboutGreen, 0.84f));
    auto versionRow = lumo::Row::create({from, arrow, to});
    versionRow->setSpacing(7.2f);
    versionRow->setCrossAxisAlignment(lumo::kCrossCenter);

    auto info = page.MakeColumn();
    info->setSpacing(4.8f);
    info->addChild(headingRow);
    info->addChild(versionRow);

    auto website = page.MakeButton(page.tr("settings.general.go_website"), [page] {
        if (page.post)
            page.post(NativeCommand{OpenUrl{kHomePageUrl}});
    });
    website->setColors(lumo::ColorSpec::fromColor(kAboutGreen), lumo::ColorSpec::fromColor({1, 1, 1, 1}));
    website->setHeight(32);
    website->setFont("Segoe UI", 14, 500);
    auto top = lumo::Row::create({Expand(1, info), website});
    top->setSpacing(11.2f);
    top->setCrossAxisAlignment(lumo::kCrossCenter);

    auto card = page.MakeColumn();
    card->setSpacing(9.6f);
    card->setPaddingSymmetric(14.4f, 11.52f);
    card->setCornerRadius(16);
    card->setBorder(1, lumo::withAlpha(kAboutGreen, 0.22f));
    card->setBackgroundColor(lumo::lerpColor(page.surfaceColor, kAboutGreen, 0.035f));
    card->addChild(top);
    if (!notes.empty()) {
        auto divider = lumo::Container::create();
        divider->setHeight(1);
        divider->setBackgroundColor(lumo::withAlpha(page.tintColor, page.tintColor.a * 0.55f));
        card->addChild(divider);
        auto text = page.Label(notes, 13.12f);
        text->setTextColor(page.mutedColor);
        card->addChild(text);
    }
    return card;
}

}  // namespace

bool AnnouncesNewVersion(const std::string& remote, const std::string& running) {
    if (remote.empty() || remote == running)
        return false;
    return running.empty() || IsNewerVersion(remote, running);
}

void AppendConfigFileActions(const Page& page, const std::shared_ptr<lumo::Column>& column) {
    auto block = page.MakeColumn();
    block->setSpacing(11.52f);
    auto open = std::make_shared<FileAction>(page, "settings.general.open_config_folder",
                                             "settings.general.open_config_folder_desc", kOpenFolderIcon);
    open->Bind([page] { PostAction(page, OpenConfigFolder{}); });
    auto exportCard = std::make_shared<FileAction>(page, "settings.general.export_config_button",
                                                   "settings.general.export_config_desc", kExportIcon);
    exportCard->Bind([page] { PostAction(page, ExportConfig{}); });
    auto importCard = std::make_shared<FileAction>(page, "settings.general.import_config_button",
                                                   "settings.general.import_config_desc", kImportIcon);
    importCard->Bind([page, weak = std::weak_ptr<FileAction>(importCard)] {
        const auto card = weak.lock();
        if (!card)
            return;
        page.Confirm(card, page.tr("settings.general.import_config_confirm_title"),
                     page.tr("settings.general.import_config_confirm_desc"),
                     [page] { PostAction(page, ImportConfig{}); });
    });
    auto pair = lumo::Row::create({lumo::Expanded::create(1, exportCard), lumo::Expanded::create(1, importCard)});
    pair->setSpacing(9.92f);
    pair->setCrossAxisAlignment(lumo::kCrossStretch);
    block->addChild(open);
    block->addChild(pair);
    column->addChild(block);
}

void AppendAboutBlock(const Page& page, const std::shared_ptr<lumo::Column>& column) {
    const auto section = page.Section(column, "");
    const nlohmann::json none;
    const auto versionInfo = page.state.find("version_info");
    const std::string current = StateText(versionInfo != page.state.end() ? *versionInfo : none, "version");

    auto title = page.Label(page.tr("settings.general.about"), 14);
    title->setFontWeight(lumo::FontWeight::SemiBold);
    auto badge = page.Label(current.empty() ? "..." : current, 11);
    badge->setTextColor(page.mutedColor);
    badge->setPaddingSymmetric(5, 2);
    badge->setCornerRadius(5);
    badge->setBorder(1, page.tintColor);
    auto header = lumo::Row::create({title, badge});
    header->setSpacing(10);
    header->setCrossAxisAlignment(lumo::kCrossCenter);

    const std::string checkLabel = page.tr("settings.general.check_update");
    auto check = page.MakeButton("\xE2\x9F\xB3  " + checkLabel, [page] {
        if (page.post)
            page.post(NativeCommand{FetchVersion{VersionCheckUrl()}});
    });
    check->setTextVariant();
    check->setColors(lumo::ColorSpec::fromColor({0, 0, 0, 0}), lumo::ColorSpec::fromColor(page.textColor));
    check->setFont("Segoe UI", 12, 500);
    check->setHeight(26);
    check->setSemanticsLabel(checkLabel);
    auto top = lumo::Row::create({Expand(1, header), check});
    top->setSpacing(12);
    top->setCrossAxisAlignment(lumo::kCrossCenter);
    section->addChild(top);

    const auto answer = page.state.find("remote_version_info");
    if (answer == page.state.end())
        return;
    const bool failed = answer->is_object() && answer->contains("error");
    const std::string remote = StateText(*answer, "version");
    if (failed || !AnnouncesNewVersion(remote, current)) {
        auto status = page.Label(page.tr(failed ? "native.failed" : "settings.general.up_to_date"), 13.12f);
        status->setTextColor(failed ? page.mutedColor : lumo::lerpColor(page.mutedColor, kAboutGreen, 0.7f));
        section->addChild(status);
        return;
    }
    section->addChild(NewVersionCard(page, current, remote, StateText(*answer, "notes")));
}

}  // namespace quorv::settings
