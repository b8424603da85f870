// A drop-down list of the strips finds its items by what the user types (code, name, pinyin) and
// takes the one chosen from the narrowed list.
#include "host/desktop/search_completer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "host/desktop/qt_text.h"
#include "qt_fixture.h"

namespace acp::desktop_testing {
namespace {

// Keys as a keyboard with an input method sends them: each carries its character, wide ones too.
void typeInto(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(widget, &press);
    }
}

TEST(SearchCompleter, TypingNarrowsTheListAndAChoiceNamesTheItem) {
    qtApp();
    QComboBox combo;
    const std::vector<std::pair<std::string, std::string>> items = {
        {"000001", "上海华信电子有限公司"}, {"000002", "北京恒达电子有限公司"}, {"000003", "上海恒达纸业"}};
    for (const auto& item : items) combo.addItem(QString::fromStdString(item.second));
    int chosen = -1;
    makeSearchable(combo, [&](int i) {
        return std::vector<std::string>{
            items[static_cast<std::size_t>(i)].first,
            gbkText(QString::fromStdString(items[static_cast<std::size_t>(i)].second))};
    });
    QObject::connect(&combo, &QComboBox::activated, [&](int i) { chosen = i; });
    combo.show();
    QApplication::setActiveWindow(&combo);
    combo.lineEdit()->setFocus();
    QCompleter* completer = combo.completer();
    ASSERT_NE(completer, nullptr);
    struct Case {
        const char* typed;
        int found;
    } cases[] = {{"sh", 2}, {"hd", 2}, {"bjhd", 1}, {"000003", 1}, {"ＳＨＨＸ", 1}, {"xyz", 0}};
    for (const Case& c : cases) {
        combo.lineEdit()->clear();
        typeInto(combo.lineEdit(), QString::fromUtf8(c.typed));
        EXPECT_EQ(completer->completionModel()->rowCount(), c.found) << c.typed;
    }
    combo.lineEdit()->clear();
    typeInto(combo.lineEdit(), "bjhd");
    ASSERT_EQ(completer->completionModel()->rowCount(), 1);
    QAbstractItemView* popup = completer->popup();
    ASSERT_TRUE(popup->isVisible());
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);

    EXPECT_EQ(chosen, 1) << "the item is named by its place in the whole list";
}

}  // namespace
}  // namespace acp::desktop_testing
