/*
 * Builds one widget per template control, in template order, and keeps m_controls parallel to
 * m_template.controls, so a single index reaches both the widget and its template entry. Each
 * widget is placed by mapping its dialog-unit rectangle through m_units. Id lookups go through a
 * linear search in IndexOf; each accessor then casts the found widget to the kind it expects and
 * does nothing when the cast fails. Clicks, scroll notifications and up-down requests are
 * forwarded to m_events, which is read at notification time. Radio behaviour (exclusive checking,
 * arrow moves, the group tab stop) is driven by m_groups, whose member numbers are template
 * positions.
 */
#include "template_form.h"

#include "accessible_controls.h"
#include "accessible_names.h"
#include "app_icon.h"
#include "form_buttons.h"
#include "form_events.h"
#include "group_frame.h"
#include "notify_scroll_bar.h"
#include "up_down_control.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <algorithm>

namespace {

// Passes the size explicitly, so all bytes of the string are converted rather than stopping at the
// first null byte.
QString ToQt(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Right wins when both right and centre bits are set; neither bit gives left alignment.
Qt::Alignment TextAlignment(unsigned style) {
    if (style & ControlStyle::kRight) {
        return Qt::AlignRight;
    }
    if (style & ControlStyle::kCenter) {
        return Qt::AlignHCenter;
    }
    return Qt::AlignLeft;
}

// Windows gives the focus on a click to buttons and edits, and by Tab only to
// controls with a tab stop; scroll bars take it only with a tab stop.
Qt::FocusPolicy FocusPolicyOf(const ControlTemplate& control) {
    const bool tabStop = control.style & ControlStyle::kTabStop;
    switch (control.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton:
    case ControlKind::RadioButton:
    case ControlKind::CheckBox:
    case ControlKind::Edit:
        return tabStop ? Qt::StrongFocus : Qt::ClickFocus;
    case ControlKind::HScrollBar:
    case ControlKind::VScrollBar:
        return tabStop ? Qt::StrongFocus : Qt::NoFocus;
    // Labels, group boxes, icons and up-down controls fall here and never take the focus.
    default:
        return Qt::NoFocus;
    }
}

} // namespace

// The font and m_units both come from DialogFont, so the mapped geometry matches the font the
// widgets draw with.
TemplateForm::TemplateForm(const DialogTemplate& dialog, QWidget* parent)
    : QWidget(parent), m_template(dialog), m_units(DialogFont(dialog)), m_groups(dialog) {
    InstallAccessibleControls();
    setFont(DialogFont(dialog));
    m_controls.reserve(dialog.controls.size());
    // Names are computed once for the whole template and indexed by template position, like
    // m_controls.
    const std::vector<std::string> names = AccessibleNames(dialog);
    for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
        // Build reads m_controls[index - 1] as an up-down's buddy, so each widget must be pushed
        // before the next control is built.
        m_controls.push_back(Build(dialog.controls[i], i));
        RenewAccessibleInterface(m_controls.back());
        // Texts name themselves as they change; every other control is named
        // from the template.
        const ControlKind kind = dialog.controls[i].kind;
        // The cast holds because Build creates an UpDownControl for this kind.
        if (kind == ControlKind::UpDown) {
            static_cast<UpDownControl*>(m_controls.back())->SetAccessibleNames(ToQt(names[i]));
        } else if (kind == ControlKind::ValueText) {
            m_controls.back()->setAccessibleDescription(ToQt(AccessibleDescription(dialog, i)));
        } else if (kind != ControlKind::StaticText && !names[i].empty()) {
            m_controls.back()->setAccessibleName(ToQt(names[i]));
        }
    }
    // Group boxes are drawn behind the controls they frame, the first one
    // lowest, and let clicks through to them.
    for (std::size_t i = dialog.controls.size(); i-- > 0;) {
        if (dialog.controls[i].kind == ControlKind::GroupBox) {
            m_controls[i]->lower();
        }
    }
    // The form cannot shrink below the template's own size.
    setMinimumSize(sizeHint());
}

QSize TemplateForm::sizeHint() const {
    // Only the size of the mapped rectangle is used; its origin is 0, 0.
    return m_units.Map(0, 0, m_template.width, m_template.height).size();
}

QWidget* TemplateForm::Build(const ControlTemplate& control, std::size_t index) {
    const QString text = QString::fromUtf8(control.text);
    const unsigned style = control.style;
    QWidget* widget = nullptr;
    switch (control.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton: {
        // Auto-default is off so that a focused button does not take the default role from the
        // template's default button.
        auto* button = new QPushButton(text, this);
        button->setAutoDefault(false);
        button->setDefault(control.kind == ControlKind::DefaultPushButton);
        // The index is captured by value, so OnButtonClicked receives the template position rather
        // than the id.
        connect(button, &QPushButton::clicked, this, [this, index] { OnButtonClicked(index); });
        widget = button;
        break;
    }
    case ControlKind::RadioButton: {
        // One handler is shared by both radio kinds; MoveInGroup's result is passed back to the
        // button.
        const auto arrows = [this](QAbstractButton* from, int step) {
            return MoveInGroup(from, step);
        };
        QAbstractButton* button = nullptr;
        if (style & ControlStyle::kPushLike) {
            auto* push = new PushRadioButton(text, this);
            push->SetArrowHandler(arrows);
            button = push;
        } else {
            auto* radio = new AutoRadioButton(text, this);
            radio->SetArrowHandler(arrows);
            button = radio;
        }
        connect(button, &QAbstractButton::clicked, this, [this, index] { OnButtonClicked(index); });
        // toggled fires on checking and on unchecking, including setChecked from code, so the
        // group's tab stop is recomputed on every state change of any member.
        connect(button, &QAbstractButton::toggled, this,
                [this, index] { UpdateGroupTabStop(static_cast<int>(index)); });
        widget = button;
        break;
    }
    case ControlKind::CheckBox: {
        QAbstractButton* button = nullptr;
        if (style & ControlStyle::kPushLike) {
            auto* push = new QPushButton(text, this);
            push->setCheckable(true);
            push->setAutoDefault(false);
            button = push;
        } else {
            button = new QCheckBox(text, this);
        }
        connect(button, &QAbstractButton::clicked, this, [this, index] { OnButtonClicked(index); });
        widget = button;
        break;
    }
    case ControlKind::GroupBox: {
        // A caption is centred when either the control itself or the whole dialog asks for it.
        const bool centred = (style & ControlStyle::kCenter) ||
                             (m_template.style & DialogStyle::kCenterGroupCaptions);
        widget = new GroupFrame(text, centred, this);
        break;
    }
    case ControlKind::StaticText:
    case ControlKind::ValueText: {
        auto* label = new QLabel(text, this);
        // Plain text makes characters such as '<' show literally instead of being read as rich
        // text.
        label->setTextFormat(Qt::PlainText);
        if (control.kind == ControlKind::ValueText) {
            label->setAlignment(TextAlignment(style) | Qt::AlignVCenter);
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            // A one-pixel indent keeps the value off the sunken frame.
            label->setIndent(1);
        } else {
            // Windows' static texts start at the top and wrap at word ends.
            label->setAlignment(TextAlignment(style) | Qt::AlignTop);
            label->setWordWrap(true);
            if (style & ControlStyle::kSunken) {
                label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            }
        }
        widget = label;
        break;
    }
    case ControlKind::Edit: {
        auto* edit = new TemplateEdit(style, this);
        // The initial text goes through Converted, so an upper-case edit holds capitals from the
        // start.
        edit->setText(edit->Converted(text));
        widget = edit;
        break;
    }
    case ControlKind::HScrollBar:
    case ControlKind::VScrollBar: {
        const bool horizontal = control.kind == ControlKind::HScrollBar;
        auto* bar = new NotifyScrollBar(horizontal ? Qt::Horizontal : Qt::Vertical, this);
        const int id = control.id;
        // The id and direction are captured by value; m_events is looked up at each notification,
        // so SetEvents may be called after construction.
        bar->SetNotify([this, horizontal, id](int code, int position) {
            // Notifications are dropped silently while no receiver is set.
            if (!m_events) {
                return;
            }
            if (horizontal) {
                m_events->OnHScroll(code, position, id);
            } else {
                m_events->OnVScroll(code, position, id);
            }
        });
        widget = bar;
        break;
    }
    case ControlKind::UpDown: {
        auto* upDown = new UpDownControl(this);
        const int id = control.id;
        upDown->SetRequest([this, id](int position, int delta) {
            // With no receiver the answer is 0, which lets UpDownControl move its position by
            // itself.
            return m_events ? m_events->OnDeltaPos(id, position, delta) : 0;
        });
        widget = upDown;
        break;
    }
    case ControlKind::Icon: {
        auto* icon = new QLabel(this);
        // The pixmap takes the smaller side of the mapped place: 32 by 40 pixels gives a 32-pixel
        // icon.
        const QRect place = m_units.Map(control.x, control.y, control.width, control.height);
        icon->setPixmap(AppIconPixmap(std::min(place.width(), place.height())));
        icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget = icon;
        break;
    }
    }
    widget->setGeometry(m_units.Map(control.x, control.y, control.width, control.height));
    widget->setFocusPolicy(FocusPolicyOf(control));
    // The enabled state comes from the template's disabled bit alone.
    widget->setEnabled(!(style & ControlStyle::kDisabled));
    if (style & ControlStyle::kHidden) {
        widget->hide();
    }
    // An up-down takes the control just before it in template order as its buddy; the first
    // control has no predecessor, so it gets none.
    if (control.kind == ControlKind::UpDown && index > 0) {
        auto* upDown = static_cast<UpDownControl*>(widget);
        QWidget* buddy = m_controls[index - 1];
        if (style & ControlStyle::kAlignRight) {
            // Windows puts the control inside the right end of its buddy and
            // narrows the buddy so that their edges overlap.
            const QRect buddyPlace = buddy->geometry();
            // The up-down keeps its mapped width and takes the buddy's height. A buddy at x 10,
            // 100 wide (right() 109) with a 16-wide up-down puts the up-down at 94 and shrinks the
            // buddy to 86, ending at 95, a two-pixel overlap; std::max stops the width going
            // negative.
            const int width = upDown->width();
            upDown->setGeometry(buddyPlace.right() + 1 - width, buddyPlace.top(), width,
                                buddyPlace.height());
            buddy->resize(std::max(0, buddyPlace.width() - width + 2), buddyPlace.height());
        }
        if (style & ControlStyle::kArrowKeys) {
            upDown->AttachArrowKeys(buddy);
        }
    }
    return widget;
}

// A radio button that is in no group only sends its command; one in a group first clears every
// other member.
void TemplateForm::OnButtonClicked(std::size_t index) {
    const ControlTemplate& control = m_template.controls[index];
    if (control.kind == ControlKind::RadioButton) {
        if (auto place = m_groups.PlaceOf(static_cast<int>(index))) {
            for (int member : m_groups.Members(place->group)) {
                if (member != static_cast<int>(index)) {
                    static_cast<QAbstractButton*>(m_controls[member])->setChecked(false);
                }
            }
        }
    }
    // The receiver's answer is not used for clicks.
    SendCommand(control.id, CommandCode::kClicked);
}

bool TemplateForm::MoveInGroup(QAbstractButton* from, int step) {
    // The button is located by a linear search; false means it is not one of the form's controls
    // or is in no radio group.
    const auto found = std::find(m_controls.begin(), m_controls.end(), from);
    if (found == m_controls.end()) {
        return false;
    }
    const auto place = m_groups.PlaceOf(static_cast<int>(found - m_controls.begin()));
    if (!place) {
        return false;
    }
    const std::vector<int>& members = m_groups.Members(place->group);
    const int count = static_cast<int>(members.size());
    for (int k = 1; k < count; ++k) {
        // The double modulo keeps the result non-negative: with 4 members, place index 0 and step
        // -1, k = 1 gives (-1 % 4 + 4) % 4 = 3, the last member.
        const int next = ((place->index + step * k) % count + count) % count;
        auto* button = static_cast<QAbstractButton*>(m_controls[members[next]]);
        // k runs from 1 to count - 1, so each other member is tried once; disabled or hidden ones
        // are skipped.
        if (button->isEnabled() && !button->isHidden()) {
            button->setFocus(Qt::OtherFocusReason);
            // click() checks the button and emits clicked, which runs OnButtonClicked and sends
            // the command, as a mouse click would.
            button->click();
            return true;
        }
    }
    // Still reports the key as handled when no other member can take the selection, so nothing
    // moves.
    return true;
}

// The tab stop of a radio group that has one is its checked button, as Tab
// enters a group in Windows' dialogs: the arrow keys then start from the
// selection, and Shift+Tab leaves the group whichever button has the focus.
void TemplateForm::UpdateGroupTabStop(int controlIndex) {
    const auto place = m_groups.PlaceOf(controlIndex);
    if (!place) {
        return;
    }
    const std::vector<int>& members = m_groups.Members(place->group);
    const auto templateStop = std::find_if(members.begin(), members.end(), [this](int member) {
        return m_template.controls[member].style & ControlStyle::kTabStop;
    });
    // Groups with no template tab stop keep the focus policies they got from FocusPolicyOf.
    if (templateStop == members.end()) {
        return;
    }
    // While no member is checked, the template's own tab stop keeps the Tab focus.
    int stop = *templateStop;
    for (int member : members) {
        if (static_cast<QAbstractButton*>(m_controls[member])->isChecked()) {
            stop = member;
            break;
        }
    }
    for (int member : members) {
        // Every other member is left reachable by click only, so Tab stops once per group.
        m_controls[member]->setFocusPolicy(member == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

int TemplateForm::IndexOf(int id) const {
    // An id of -1 is rejected up front, so controls whose id is -1 are reached only through
    // ControlAt.
    if (id == -1) {
        return -1;
    }
    for (std::size_t i = 0; i < m_template.controls.size(); ++i) {
        if (m_template.controls[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

QWidget* TemplateForm::Control(int id) const {
    const int index = IndexOf(id);
    return index < 0 ? nullptr : m_controls[index];
}

QWidget* TemplateForm::ControlAt(std::size_t index) const {
    return index < m_controls.size() ? m_controls[index] : nullptr;
}

int TemplateForm::IdOf(const QWidget* widget) const {
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        if (m_controls[i] == widget) {
            return m_template.controls[i].id;
        }
    }
    return -1;
}

const ControlTemplate* TemplateForm::TemplateOf(int id) const {
    const int index = IndexOf(id);
    return index < 0 ? nullptr : &m_template.controls[index];
}

// Tests the template's tab-stop bit, not the current focus policy, which UpdateGroupTabStop may
// have changed.
QWidget* TemplateForm::FirstTabStop() const {
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        QWidget* widget = m_controls[i];
        if ((m_template.controls[i].style & ControlStyle::kTabStop) && widget->isEnabled() &&
            !widget->isHidden()) {
            return widget;
        }
    }
    return nullptr;
}

bool TemplateForm::IsPushButton(const QWidget* widget) const {
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        if (m_controls[i] == widget) {
            const ControlKind kind = m_template.controls[i].kind;
            return kind == ControlKind::PushButton || kind == ControlKind::DefaultPushButton;
        }
    }
    return false;
}

int TemplateForm::DefaultButtonId() const {
    for (const auto& control : m_template.controls) {
        if (control.kind == ControlKind::DefaultPushButton) {
            return control.id;
        }
    }
    return 0;
}

void TemplateForm::Enable(int id, bool enabled) {
    if (QWidget* widget = Control(id)) {
        widget->setEnabled(enabled);
    }
}

bool TemplateForm::IsEnabled(int id) const {
    const QWidget* widget = Control(id);
    return widget && widget->isEnabled();
}

void TemplateForm::Show(int id, bool shown) {
    if (QWidget* widget = Control(id)) {
        widget->setVisible(shown);
    }
}

bool TemplateForm::IsShown(int id) const {
    const QWidget* widget = Control(id);
    // isHidden reflects the control's own state, so the answer does not depend on whether the form
    // itself is showing.
    return widget && !widget->isHidden();
}

void TemplateForm::SetText(int id, const std::string& text) {
    // An unknown id gives nullptr, every cast below fails, and nothing is changed.
    QWidget* widget = Control(id);
    const QString value = ToQt(text);
    // The edit is tested first so that programmatic text goes through the same conversion as typed
    // text.
    if (auto* edit = dynamic_cast<TemplateEdit*>(widget)) {
        edit->setText(edit->Converted(value));
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(value);
        // The button's accessible name is rebuilt from its new caption using its template
        // position.
        button->setAccessibleName(ToQt(AccessibleName(m_template, IndexOf(id), text.c_str())));
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        box->setTitle(value);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(value);
    }
}

std::string TemplateForm::Text(int id) const {
    const QWidget* widget = Control(id);
    QString value;
    // An edit reports the text it holds, already converted; an unknown id yields an empty string.
    if (auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        value = edit->text();
    } else if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        value = button->text();
    } else if (auto* box = qobject_cast<const QGroupBox*>(widget)) {
        value = box->title();
    } else if (auto* label = qobject_cast<const QLabel*>(widget)) {
        value = label->text();
    }
    // toStdString encodes as UTF-8, matching what SetText accepts.
    return value.toStdString();
}

void TemplateForm::SetChecked(int id, bool checked) {
    if (auto* button = qobject_cast<QAbstractButton*>(Control(id))) {
        // For a radio button this still emits toggled, so the group's tab stop follows.
        button->setChecked(checked);
    }
}

bool TemplateForm::IsChecked(int id) const {
    const auto* button = qobject_cast<const QAbstractButton*>(Control(id));
    return button && button->isChecked();
}

std::optional<RadioPlace> TemplateForm::FindRadio(int id) const {
    return m_groups.PlaceOf(IndexOf(id));
}

std::vector<int> TemplateForm::GroupIds(int idInGroup) const {
    std::vector<int> ids;
    if (const auto place = FindRadio(idInGroup)) {
        for (int member : m_groups.Members(place->group)) {
            // Member numbers are template positions, turned into ids here in group order.
            ids.push_back(m_template.controls[member].id);
        }
    }
    return ids;
}

int TemplateForm::CheckedIndex(int idInGroup) const {
    const auto place = FindRadio(idInGroup);
    if (!place) {
        return -1;
    }
    const std::vector<int>& members = m_groups.Members(place->group);
    // The result is a position within the group, not a template index.
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (static_cast<const QAbstractButton*>(m_controls[members[i]])->isChecked()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TemplateForm::SetCheckedIndex(int idInGroup, int index) {
    const auto place = FindRadio(idInGroup);
    if (!place) {
        return;
    }
    const std::vector<int>& members = m_groups.Members(place->group);
    for (std::size_t i = 0; i < members.size(); ++i) {
        // Every member is set, so each change emits toggled and updates the group tab stop.
        static_cast<QAbstractButton*>(m_controls[members[i]])
            ->setChecked(static_cast<int>(i) == index);
    }
}

void TemplateForm::SetScrollRange(int id, int minimum, int maximum) {
    if (auto* bar = dynamic_cast<NotifyScrollBar*>(Control(id))) {
        bar->SetRange(minimum, maximum);
    }
}

std::pair<int, int> TemplateForm::ScrollRange(int id) const {
    const auto* bar = dynamic_cast<const NotifyScrollBar*>(Control(id));
    // A control that is not a scroll bar reads as the range 0 to 0.
    return bar ? std::pair{bar->minimum(), bar->maximum()} : std::pair{0, 0};
}

void TemplateForm::SetScrollPos(int id, int position) {
    if (auto* bar = dynamic_cast<NotifyScrollBar*>(Control(id))) {
        bar->SetPos(position);
    }
}

int TemplateForm::ScrollPos(int id) const {
    const auto* bar = dynamic_cast<const NotifyScrollBar*>(Control(id));
    return bar ? bar->Pos() : 0;
}

void TemplateForm::SetUpDownRange(int id, int minimum, int maximum) {
    if (auto* upDown = dynamic_cast<UpDownControl*>(Control(id))) {
        upDown->SetRange(minimum, maximum);
    }
}

void TemplateForm::SetUpDownPos(int id, int position) {
    if (auto* upDown = dynamic_cast<UpDownControl*>(Control(id))) {
        upDown->SetPos(position);
    }
}

int TemplateForm::UpDownPos(int id) const {
    const auto* upDown = dynamic_cast<const UpDownControl*>(Control(id));
    return upDown ? upDown->Pos() : 0;
}

void TemplateForm::SetCharFilter(int id, CharFilter filter) {
    if (auto* edit = dynamic_cast<TemplateEdit*>(Control(id))) {
        edit->SetCharFilter(std::move(filter));
    }
}

long TemplateForm::SendCommand(int id, int code) {
    // The result starts at 0 and is returned as it stands after OnCommand, so without a receiver
    // the answer is 0.
    CommandMessage message{id, code, 0};
    if (m_events) {
        m_events->OnCommand(message);
    }
    return message.result;
}
