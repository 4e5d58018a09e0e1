/*
 * Checks CCharFilterEdit on a Qt form built from a DialogTemplate with one edit and one button.
 * After SubclassDlgItem takes over the edit, each typed character is checked. A refused character
 * is dropped, the parent form's events get a command with the edit's id and kRejectNotification,
 * and ScriptedPrompts counts a beep unless the parent answers kNoBeep. Once the filter is
 * destroyed, the edit takes every character again.
 */
#include "char_filter_edit.h"
#include "dialog_template.h"
#include "form_events.h"
#include "scripted_prompts.h"
#include "template_form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kEditId = 1000;
constexpr int kButtonId = 1001;

// Static, so every form in the test suite is built from the same template object.
const DialogTemplate& EditTemplate() {
    static const DialogTemplate dialog{
        9000,
        "",
        "MS Sans Serif",
        8,
        120,
        40,
        DialogStyle::kChild,
        {
            {kEditId, ControlKind::Edit, "", 5, 5, 100, 14,
             ControlStyle::kBorder | ControlStyle::kAutoHScroll | ControlStyle::kTabStop},
            {kButtonId, ControlKind::PushButton, "OK", 5, 22, 40, 14, 0},
        }};
    return dialog;
}

// The parent: records the notifications and answers them.
struct Parent : FormEvents {
    // Records every command as an (id, code) pair and hands back answer as the result. The filter
    // reads that result to decide whether to beep.
    bool OnCommand(CommandMessage& message) override {
        commands.emplace_back(message.id, message.code);
        message.result = answer;
        return true;
    }
    std::vector<std::pair<int, int>> commands;
    long answer = 0;
};

class CharFilterEditTest : public testing::Test {
protected:
    // The parent is connected before the form is shown, so it receives notifications from the
    // first key on. The filter is created after the edit is found.
    void SetUp() override {
        form.SetEvents(&parent);
        form.show();
        edit = qobject_cast<QLineEdit*>(form.Control(kEditId));
        ASSERT_NE(edit, nullptr);
        filter = std::make_unique<CCharFilterEdit>();
        ASSERT_TRUE(filter->SubclassDlgItem(kEditId, form));
    }

    // One character typed, as a keyboard or input method delivers it.
    void Type(const QString& character, Qt::Key key = Qt::Key_unknown) {
        // Both events carry the text. When an input method delivers a character, the key stays
        // Key_unknown, so the filter must judge by the text alone.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, character);
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, character);
        QApplication::sendEvent(edit, &release);
    }

    // Counts only rejections from the edit, so other commands the form sends are not counted.
    int Rejections() const {
        int count = 0;
        for (const auto& [id, code] : parent.commands) {
            count += (id == kEditId && code == CCharFilterEdit::kRejectNotification) ? 1 : 0;
        }
        return count;
    }

    // Members are destroyed in reverse order. The filter goes first, then the form, and only then
    // the parent that the form sends events to.
    ScriptedPrompts prompts;
    Parent parent;
    TemplateForm form{EditTemplate()};
    QLineEdit* edit = nullptr;
    std::unique_ptr<CCharFilterEdit> filter;
};

TEST_F(CharFilterEditTest, CameraCharactersAndBackspaceAreTaken) {
    // The characters include half-width katakana and a sound mark, next to letters, a digit,
    // hyphen, space and comma.
    for (const char* typed : {"A", "z", "7", "ｱ", "-", "ﾞ", " ", ","}) {
        Type(QString::fromUtf8(typed));
    }
    EXPECT_EQ(edit->text(), QString::fromUtf8("Az7ｱ-ﾞ ,"));
    // Backspace arrives as character 8 and removes the last character instead of being refused.
    Type(QString(QChar(8)), Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QString::fromUtf8("Az7ｱ-ﾞ "));
    EXPECT_EQ(Rejections(), 0);
    EXPECT_EQ(prompts.beeps, 0);
}

TEST_F(CharFilterEditTest, OtherCharactersAreRefusedWithNotificationAndBeep) {
    edit->setText(QStringLiteral("AB"));
    // Full-width and double-byte characters are refused even when no key code comes with them, as
    // are '~', '#', '*' and Return.
    const std::pair<const char*, Qt::Key> refused[] = {
        {"~", Qt::Key_AsciiTilde}, {"#", Qt::Key_NumberSign}, {"*", Qt::Key_Asterisk},
        {"\r", Qt::Key_Return},    {"日", Qt::Key_unknown},   {"Ａ", Qt::Key_unknown},
        {"é", Qt::Key_unknown},
    };
    int count = 0;
    for (const auto& [typed, key] : refused) {
        Type(QString::fromUtf8(typed), key);
        ++count;
        EXPECT_EQ(edit->text(), QStringLiteral("AB")) << typed;
        EXPECT_EQ(Rejections(), count) << typed;
        EXPECT_EQ(prompts.beeps, count) << typed;
    }
}

// Only the kNoBeep answer keeps the beep off. Any other answer, such as 5, still beeps.
TEST_F(CharFilterEditTest, AParentAnsweringMinusOneKeepsTheBeepOff) {
    parent.answer = CCharFilterEdit::kNoBeep;
    Type(QStringLiteral("#"));
    EXPECT_EQ(Rejections(), 1);
    EXPECT_EQ(prompts.beeps, 0);
    parent.answer = 5;
    Type(QStringLiteral("#"));
    EXPECT_EQ(prompts.beeps, 1);
}

TEST_F(CharFilterEditTest, TypingThroughTheKeyboardIsFiltered) {
    // '#' and '~' are refused, and '?' gets through, so two rejections and "a1b?".
    QTest::keyClicks(edit, "a1#b?~");
    EXPECT_EQ(edit->text(), QStringLiteral("a1b?"));
    EXPECT_EQ(Rejections(), 2);
}

TEST_F(CharFilterEditTest, OnlyEditsCanBeTakenOverAndAGoneFilterLetsGo) {
    CCharFilterEdit other;
    // A button, or an id that no control on the form has (4711), cannot be taken over, and the
    // failed filter stays unattached.
    EXPECT_FALSE(other.SubclassDlgItem(kButtonId, form));
    EXPECT_FALSE(other.SubclassDlgItem(4711, form));
    EXPECT_FALSE(other.IsAttached());
    EXPECT_TRUE(filter->IsAttached());
    EXPECT_EQ(filter->Id(), kEditId);
    // With the filter gone, '#' reaches the edit and no rejection is sent.
    filter.reset();
    Type(QStringLiteral("#"));
    EXPECT_EQ(edit->text(), QStringLiteral("#"));
    EXPECT_EQ(Rejections(), 0);
}

} // namespace
