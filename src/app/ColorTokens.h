// The program's named colours: one table that the style sheet (a colour there is its name after
// an at sign, replaced at load) and every colour painted in code read, so a colour is changed in
// one place. Plain data without QtGui: the app layer's row colours come from it too.
#pragma once

#include <QString>
#include <QStringList>

#include <string_view>

namespace tuk::tokens {

struct ColorToken
{
    std::string_view Name;
    unsigned Rgb; // 0xRRGGBB
};

inline constexpr ColorToken Table[] = {
    {"AppText", 0x242424}, // text of every control and label
    {"AppSecondary", 0x616161}, // secondary texts: row labels, captions, column titles
    {"Muted", 0x757575}, // previews, the version text
    {"FoldText", 0x424242}, // the fold toggle's text and chevron
    {"RateTabText", 0x000000}, // an unselected rate tab
    {"DisabledText", 0x9D9D9D}, // disabled text and glyphs
    {"ChoiceDisabledText", 0xA0A0A0}, // disabled choice toggles and menu items
    {"PrimaryDisabledText", 0x929292}, // a disabled primary button
    {"PlaceholderText", 0x8A8A8A}, // placeholder text of text boxes
    {"Surface", 0xFFFFFF}, // cards, dialogs, text boxes, buttons
    {"WindowBackground", 0xF3F3F3}, // the window and the dialogs' button bar
    {"StripBackground", 0xFAFAFA}, // the column header and information strips
    {"ButtonHover", 0xF5F5F5}, // a button or task row under the pointer
    {"ButtonPressed", 0xEBEBEB}, // a pressed button
    {"CommandHover", 0xE8E8E8}, // a command button under the pointer
    {"CommandPressed", 0xDDDDDD}, // a pressed command button
    {"LinkHoverBackground", 0xF1F1F1}, // a link or fold toggle under the pointer
    {"RateTabsBackground", 0xF0F0F0}, // the rate tabs, a menu item under the pointer
    {"RateTabDisabledBackground", 0xF4F4F4}, // a disabled rate tab
    {"ChoiceDisabledBackground", 0xF8F8F8}, // a disabled choice toggle
    {"TextControlBackgroundDisabled", 0xF7F7F7}, // a disabled text box or combo box
    {"SectionHeaderHover", 0xF3F6FA}, // a section header under the pointer
    {"AppSelected", 0xEAF3FB}, // selected rows and checked choices
    {"SelectedHover", 0xDFEDF9}, // a selected row or checked choice under the pointer
    {"ChoicePressed", 0xD4E6F5}, // a pressed choice toggle
    {"AppBorder", 0xE1E1E1}, // a disabled primary button
    {"DisabledBorder", 0xE5E5E5}, // disabled borders, separators, the progress track
    {"ButtonBorder", 0xD6D6D6}, // button, menu and tool tip borders
    {"TextControlBorder", 0xD0D0D0}, // text box and combo box borders
    {"CardBorder", 0xDFDFDF}, // cards and flyouts
    {"SectionRule", 0xDEDEDE}, // the rule between parameter sections
    {"Separator", 0xD8D8D8}, // the toolbar separator, the rate tabs' frame, the trim track
    {"ScrollHandle", 0xC4C4C4}, // scroll bar handles
    {"ScrollHandleHover", 0x9E9E9E}, // a scroll bar handle under the pointer
    {"InfoRule", 0xEAEAEA}, // the information strip's top border
    {"HeaderRule", 0xEEEEEE}, // the column header's borders and the about window's rules
    {"AppAccent", 0x0067C0}, // accent: primary buttons, links, focus, progress
    {"PrimaryBorder", 0x005FB2}, // a primary button's border
    {"PrimaryHover", 0x1975C5}, // a primary button under the pointer
    {"PrimaryPressed", 0x2D80C8}, // a pressed primary button
    {"LinkHover", 0x004578}, // a link's text under the pointer
    {"ChoiceCheckedText", 0x005A9E}, // a checked choice or rate tab
    {"ChoiceCheckedBorder", 0x7EB0DA}, // a checked choice's border
    {"Danger", 0xC42B1C}, // errors, the armed replacement switch, danger buttons
    {"DangerBorder", 0xAA2418}, // a danger button's border
    {"DangerHover", 0xAB2418}, // a danger button under the pointer
    {"DangerPressed", 0x922015}, // a pressed danger button
    {"StatusDown", 0x107C10}, // a task status that went down in size
    {"StatusUp", 0x9D5900}, // a task status that went up in size
    {"StatusSkip", 0x7A7A7A}, // a skipped task's status
};

// The colour of the named token; a name not in the table does not compile.
consteval unsigned Rgb(std::string_view name)
{
    for (const ColorToken &token : Table)
        if (token.Name == name)
            return token.Rgb;
    throw "no colour token of that name";
}

// "#RRGGBB".
QString Hex(unsigned rgb);

// The text with every "@Name" of the table replaced by its "#RRGGBB"; a name not in the table
// is left as it is and added to `unknown`.
QString Substitute(const QString &text, QStringList *unknown = nullptr);

} // namespace tuk::tokens
