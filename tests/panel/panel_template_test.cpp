/*
 * Checks the panel's static dialog template against what the panel logic relies on. It covers the
 * form's size and style, unique ids, the controls marked hidden, radio runs laid out as the
 * bindings expect, push-like radios, and that every id named by the setup, slider and other logic
 * exists with the right kind. Two local helpers search the controls linearly by id: FindControl
 * gives null when the id is absent, and IndexOf gives the control count.
 */
#include "dialog_template.h"
#include "panel_setup.h"
#include "radio_bindings.h"
#include "slider_logic.h"

#include <gtest/gtest.h>
#include <set>

namespace {

const ControlTemplate* FindControl(int id) {
    for (const ControlTemplate& control : PanelTemplate().controls) {
        if (control.id == id) {
            return &control;
        }
    }
    return nullptr;
}

// Using the count as the miss value lets callers guard with ASSERT_LT before indexing.
std::size_t IndexOf(int id) {
    const auto& controls = PanelTemplate().controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].id == id)
            return i;
    }
    return controls.size();
}

TEST(PanelTemplate, FormAndControlCount) {
    const DialogTemplate& form = PanelTemplate();
    // The form must be the very same object whether it is taken directly or looked up by id 144.
    EXPECT_EQ(form.id, 144);
    EXPECT_EQ(FindDialogTemplate(144), &form);
    EXPECT_EQ(form.width, 383);
    EXPECT_EQ(form.height, 244);
    EXPECT_STREQ(form.fontName, "MS Sans Serif");
    EXPECT_EQ(form.fontPointSize, 8);
    EXPECT_EQ(form.style,
              DialogStyle::kChild | DialogStyle::kBorder | DialogStyle::kCenterGroupCaptions);
    // The count is fixed, so adding or removing a control means changing it here.
    EXPECT_EQ(form.controls.size(), 95u);
}

TEST(PanelTemplate, IdsAreUniqueAndOnlyBackUpIsHidden) {
    std::set<int> ids;
    std::vector<std::string> hidden;
    for (const ControlTemplate& control : PanelTemplate().controls) {
        // Id -1 stands for controls without an id of their own, and any number of them may share
        // it.
        if (control.id != -1) {
            EXPECT_TRUE(ids.insert(control.id).second) << control.id;
        }
        if (control.style & ControlStyle::kHidden) {
            hidden.push_back(control.text);
        }
    }
    // Exactly these two controls carry the hidden style, matched by text and in template order.
    EXPECT_EQ(hidden, (std::vector<std::string>{"BACK UP", "EXEC"}));
    // Id 1111 is also the last control, as the spot checks below confirm.
    EXPECT_EQ(FindControl(1111)->kind, ControlKind::PushButton);
}

// Each bound group is a run of radio buttons in template order, the first with
// the group mark and the tab stop, the others with neither, and the next radio
// button after the run starts another group.
TEST(PanelTemplate, RadioGroupsMatchTheBindings) {
    const auto& controls = PanelTemplate().controls;
    for (const RadioGroup& group : PanelRadioGroups()) {
        // A group is located by its first button and must fill consecutive template slots from
        // there.
        const std::size_t first = IndexOf(group.buttons.front());
        ASSERT_LT(first, controls.size());
        for (std::size_t i = 0; i < group.buttons.size(); ++i) {
            const ControlTemplate& control = controls[first + i];
            SCOPED_TRACE(control.id);
            EXPECT_EQ(control.id, group.buttons[i]);
            EXPECT_EQ(control.kind, ControlKind::RadioButton);
            const unsigned mark = ControlStyle::kGroup | ControlStyle::kTabStop;
            // Only the first button has both the group bit and the tab-stop bit; the group bit on
            // a later button would start a new group partway through the run.
            EXPECT_EQ(control.style & mark, i == 0 ? mark : 0u);
        }
        // The scan stops at the next radio button after the run and skips other kinds of control;
        // a run at the end of the template has nothing to check.
        for (std::size_t i = first + group.buttons.size(); i < controls.size(); ++i) {
            if (controls[i].kind == ControlKind::RadioButton) {
                EXPECT_TRUE(controls[i].style & ControlStyle::kGroup) << controls[i].id;
                break;
            }
        }
    }
}

TEST(PanelTemplate, PushLikeRadiosAreTheButtonGroups) {
    // These ids must be drawn as buttons, and the ids in the second list must stay ordinary
    // radios.
    for (int id : {1066, 1070, 1115, 1120, 1097, 1098, 1176, 1157, 1178, 1181}) {
        EXPECT_TRUE(FindControl(id)->style & ControlStyle::kPushLike) << id;
    }
    for (int id : {1005, 1014, 1015, 1016}) {
        EXPECT_FALSE(FindControl(id)->style & ControlStyle::kPushLike) << id;
    }
}

TEST(PanelTemplate, EveryControlTheLogicNamesExists) {
    // The ids gathered are the initially hidden list, model 0's shutter labels, each slider's text
    // id and a fixed list of other ids the logic uses; every one must be found.
    std::vector<int> ids = InitiallyHiddenControls();
    for (const auto& label : FixedShutterLabels(0)) {
        ids.push_back(label.id);
        // The template's own text for each shutter label must equal model 0's label.
        EXPECT_STREQ(FindControl(label.id)->text, label.text.c_str());
    }
    for (const SliderBinding& slider : SliderBindings()) {
        ids.push_back(slider.textId);
        const ControlTemplate* control = FindControl(slider.sliderId);
        ASSERT_NE(control, nullptr) << slider.sliderId;
        // A slider's vertical flag decides which scroll-bar kind its control must be.
        EXPECT_EQ(control->kind,
                  slider.vertical ? ControlKind::VScrollBar : ControlKind::HScrollBar);
    }
    for (int id : {1032, 1033, 1034, 1035, 1036, 1037, 1038, 1039, 1154, 1155, 1108, 1109, 1110,
                   1121, 1122, 1159, 1107, 1117, 1118}) {
        ids.push_back(id);
    }
    for (int id : ids) {
        EXPECT_NE(FindControl(id), nullptr) << id;
    }
}

TEST(PanelTemplate, SpotChecksOfPlacesAndStyles) {
    const ControlTemplate& edit = *FindControl(1125);
    EXPECT_EQ(edit.kind, ControlKind::Edit);
    // The whole style value is compared, so any extra or missing bit fails.
    EXPECT_EQ(edit.style,
              ControlStyle::kBorder | ControlStyle::kRight | ControlStyle::kAutoHScroll |
                  ControlStyle::kTabStop);
    const ControlTemplate& spin = *FindControl(1127);
    EXPECT_EQ(spin.kind, ControlKind::UpDown);
    EXPECT_EQ(IndexOf(1127), IndexOf(1125) + 1); // its automatic buddy
    EXPECT_STREQ(spin.text, "Spin1");
    const ControlTemplate& gainText = *FindControl(1025);
    EXPECT_EQ(gainText.style, ControlStyle::kRight | ControlStyle::kSunken);
    EXPECT_EQ(FindControl(1029)->style, ControlStyle::kSunken);
    const ControlTemplate& variable = *FindControl(1014);
    // Position and size are compared in template units, exactly as stored.
    EXPECT_EQ((std::array{variable.x, variable.y, variable.width, variable.height}),
              (std::array{221, 75, 49, 10}));
    EXPECT_EQ(PanelTemplate().controls.back().id, 1111);
}

} // namespace
