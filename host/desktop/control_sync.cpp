#include "host/desktop/control_sync.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "host/desktop/control_traits.h"
#include "host/desktop/qt_text.h"
#include "host/runtime/decimal.h"

namespace acp {

namespace {

// The text of the model a widget last showed, so a refresh leaves the user's unfinished typing alone.
constexpr const char* kShownText = "acpShownText";
// A number box's last text the control accepted.
constexpr const char* kAccepted = "acpAccepted";

void takeNumber(uo_editmask& c, QLineEdit& edit) {
    const std::string before = c.text();
    c.typeText(gbkText(edit.text()));
    // A value too large for the box stays as typed, refused with a message when the user leaves it.
    if (!c.accepted()) return;
    // A place the box does not take (a third decimal) is not kept on screen.
    QString plain = edit.text();
    plain.remove(',');
    // Compared as exact decimals: as doubles two amounts of more than 15 digits may look alike.
    const bool refused = c.text() == before && !plain.isEmpty() && plain != "-" && !plain.endsWith('.') &&
                         Decimal::parse(plain.toStdString()) != Decimal::parse(c.text());
    if (refused) {
        edit.setText(edit.property(kAccepted).toString());
    } else {
        edit.setProperty(kAccepted, edit.text());
    }
}

void takeDate(Control& c, QLineEdit& edit) {
    // A date or month reaches the box once every place is typed (or all are cleared); a half typed
    // one is refused when the user leaves the box.
    const QString shown = edit.displayText();
    const bool blank = edit.text().remove('/').isEmpty();
    if (!shown.contains('_')) {
        c.typeText(gbkText(shown));
    } else if (blank) {
        c.typeText({});
    }
}

}  // namespace

void takeTyping(Control& c, QLineEdit& edit) {
    if (c.kind() == ControlKind::SingleEdit) {
        const std::string typed = gbkText(edit.text());
        if (typed != c.text()) c.typeText(typed);
        // The box cuts at its byte limit: show what it kept.
        if (qtext(c.text()) != edit.text()) edit.setText(qtext(c.text()));
    } else if (c.kind() == ControlKind::EditMask) {
        if (auto& box = static_cast<uo_editmask&>(c); box.mask == uo_editmask::Mask::Number) {
            takeNumber(box, edit);
        } else {
            takeDate(c, edit);
        }
    }
    edit.setProperty(kShownText, QByteArray::fromStdString(c.text()));
}

void forgetShownText(QWidget& widget) {
    widget.setProperty(kShownText, QVariant());
}

void showControl(Control& c, QWidget& w) {
    const std::string text = c.text();
    switch (c.kind()) {
        case ControlKind::Label:
            if (!isDash(c)) static_cast<QLabel&>(w).setText(qtext(c.caption()));
            break;
        case ControlKind::GroupBox:
            static_cast<QGroupBox&>(w).setTitle(qtext(c.caption()));
            break;
        case ControlKind::SingleEdit:
        case ControlKind::EditMask: {
            auto& edit = static_cast<QLineEdit&>(w);
            const QVariant shown = w.property(kShownText);
            // The user's unfinished typing stays until the model itself changes the text.
            if (!edit.hasFocus() || !shown.isValid() || shown.toByteArray().toStdString() != text) {
                const QString t = qtext(text);
                if (edit.text() != t || edit.displayText() != t) edit.setText(t);
                w.setProperty(kShownText, QByteArray::fromStdString(text));
                w.setProperty(kAccepted, t);
            }
            break;
        }
        case ControlKind::DropDownListBox: {
            auto& list = static_cast<uo_dropdownlistbox&>(c);
            auto& combo = static_cast<QComboBox&>(w);
            int index = -1;
            for (std::size_t i = 0; i < list.items.size(); ++i)
                if (list.items[i] == text) index = static_cast<int>(i);
            if (combo.currentIndex() != index) combo.setCurrentIndex(index);
            break;
        }
        case ControlKind::CheckBox: {
            auto& box = static_cast<QCheckBox&>(w);
            box.setText(qtext(c.caption()));
            box.setChecked(static_cast<uo_checkbox&>(c).checked);
            break;
        }
        case ControlKind::RadioButton: {
            auto& radio = static_cast<QRadioButton&>(w);
            radio.setText(qtext(c.caption()));
            radio.setChecked(static_cast<uo_radiobutton&>(c).checked);
            break;
        }
        case ControlKind::Button:
            static_cast<QPushButton&>(w).setText(qtext(c.caption()));
            break;
        default:
            break;
    }
}

}  // namespace acp
