/*
 * Checks the calendar at two levels: CalendarText, which turns transfer lines into entries and
 * back, and the cells, delegates and pickers in which those values are edited. The text tests work
 * on byte arrays alone. The cell tests put values into the roles of a OneCell table, open the
 * editor its delegate makes, act on the widgets inside and read the cell again. No state passes
 * from one test to the next, and cleanup() runs after each data row.
 */
#include "tests/support/testmain.h"
#include "vornkit/transfer/calendar/calendartext.h"
#include "vornkit/transfer/calendar/delegates/checkboxitemdelegate.h"
#include "vornkit/transfer/calendar/delegates/comboboxitemdelegate.h"
#include "vornkit/transfer/calendar/delegates/dateitemdelegate.h"
#include "vornkit/transfer/calendar/delegates/timeitemdelegate.h"
#include "vornkit/transfer/calendar/delegates/weekdayeditwidget.h"
#include "vornkit/transfer/calendar/delegates/weekdayitemdelegate.h"
#include "vornkit/transfer/calendar/pickers/nxdatepicker.h"
#include "vornkit/transfer/calendar/pickers/nxtimepicker.h"
#include "vornkit/transfer/calendar/schedulecell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimeEdit>

namespace {

// The map is ordered by key, so A is choice 0 with id 2 and B is choice 1 with id 1. Storing the
// position in place of the id would show on A.
const QVariantMap schedules{{"A", 2}, {"B", 1}};

// The values double as column numbers in OneCell, and Flag + 1 is its column count, so Flag has to
// stay last.
enum Kind { Date, Time, Weekdays, Choice, Flag };

/// A shown table whose one cell in use is of the given kind and holds the values in its roles, from the first on.
struct OneCell {
    // Value n goes to role Qt::UserRole + 1 + n, so the date {5, 0, 2024} fills three roles in a
    // row and a weekday mask just the first.
    OneCell(int kind, const QVariantList &values)
        : cell(model.index(0, kind))
    {
        for (int n = 0; n < values.size(); ++n)
            model.setData(cell, values[n], Qt::UserRole + 1 + n);
        view.setModel(&model);
        view.setItemDelegateForColumn(Date, new DateItemDelegate(&view));
        view.setItemDelegateForColumn(Time, new TimeItemDelegate(&view));
        view.setItemDelegateForColumn(Weekdays, new WeekdayItemDelegate(&view));
        view.setItemDelegateForColumn(Choice, new ComboBoxItemDelegate(&view));
        view.setItemDelegateForColumn(Flag, new CheckBoxItemDelegate(&view));
        view.show();
    }

    // Null when the cell's editor is not of the type asked for.
    template <typename Editor = QWidget>
    Editor *openEditor()
    {
        view.openPersistentEditor(cell);
        return qobject_cast<Editor *>(view.indexWidget(cell));
    }

    // The order matters: cell is taken from model, which must exist first, and view comes last so
    // that it is destroyed before its model.
    QStandardItemModel model{1, Flag + 1};
    QModelIndex cell;
    QTableView view;
};

// Counts on the day buttons being the first push buttons among the picker's children, in day
// order: day 31 is index 30. Day 0 has no button.
QPushButton *dayButton(const QWidget *picker, int day)
{
    return picker->findChildren<QPushButton *>().at(day - 1);
}

} // namespace

/// The calendar's text, and the cells and pickers in which it is edited.
class ScheduleTableTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { flushDeletes(); }

    void textIsReadAndWrittenBack_data();
    void textIsReadAndWrittenBack();
    void entryHoldsWhatTheLineSays();
    void cellsReadAsText();
    void datePickerShowsWhatItIsGiven_data();
    void datePickerShowsWhatItIsGiven();
    void timePickerStartsAtAnyTime();
    void openingAnEditorChangesNothing_data();
    void openingAnEditorChangesNothing();
    void pickingOnePartOfADateKeepsTheOthers();
    void pickerOpenedByKeyOutlastsTheFocus();
    void editorsCommitAtOnce();
};

// Spaces stand for the tabs of the real line; the test puts the tabs in. A row without a second
// text expects its fields back unchanged.
void ScheduleTableTest::textIsReadAndWrittenBack_data()
{
    QTest::addColumn<QByteArray>("fields");
    QTest::addColumn<QByteArray>("written");
    // A line that cannot be shown whole is still the radar's entry, and goes back as it came.
    const auto row = [](const char *name, const QByteArray &fields, const QByteArray &written = {}) {
        QTest::newRow(name) << fields << (written.isEmpty() ? fields : written);
    };
    row("open parts", "*/5/* * * * MTWTF-- 0", "*/5/* */*/* * * MTWTF-- 0");
    row("padding", "01/02/2024 3/4/5 7:5 23:59 ------- 12", "1/2/2024 3/4/5 07:05 23:59 ------- 12");
    row("dates have no range", "40/13/3 * * * ------S -1", "40/13/3 */*/* * * ------S -1");
    // A character other than a dash marks the day at its place: x-?-1-. has places 1, 3, 5 and 7
    // marked, hence M-W-F-S. A schedule id that is no number becomes 0.
    row("any letter is a day", "* * * * x-?-1-. seven", "*/*/* */*/* * * M-W-F-S 0");
    row("date of two parts", "1/2 * * * MTWTFSS 0");
    row("date with a word", "* 1/x/2024 * * MTWTFSS 0");
    row("hour 25", "* * 25:00 * MTWTFSS 0");
    row("minute 60", "* * * 7:60 MTWTFSS 0");
    row("open hour", "* * *:30 * MTWTFSS 0");
    row("empty time", "* *  * MTWTFSS 0");
    row("six days", "* * * * MTWTFS 0");
    row("eighth field", "* * * * MTWTFSS 0 ");
    row("no schedule", "* * * * MTWTFSS");
}

void ScheduleTableTest::textIsReadAndWrittenBack()
{
    QFETCH(QByteArray, fields);
    QFETCH(QByteArray, written);
    const auto line = [](QByteArray fields) {
        return fields.isEmpty() ? fields : "#CALV1\t" + fields.replace(' ', '\t') + "\r\n";
    };
    const QByteArray neighbour = line("1/1/2030 2/1/2030 00:00 12:00 M------ 4");
    // Surrounds the line with things that are dropped on writing: a blank line, a remark, and a
    // neighbour in small letters, whose tag no longer matches. The last neighbour lacks its two
    // closing bytes, so a line without an end must be read too, and gets one when written.
    const QByteArray text = neighbour + "\r\nremark\n" + neighbour.toLower() + line(fields) + neighbour.chopped(2);

    QCOMPARE(CalendarText::write(CalendarText::read(text).entries), neighbour + line(written) + neighbour);
}

void ScheduleTableTest::entryHoldsWhatTheLineSays()
{
    const auto [entries, scheduleIds] = CalendarText::read("#CALV1\t5/*/2024\t*\t07:05\t*\tM-----S\t3\n"
                                                           "#CALV1\tbad\t*\t*\t*\tMTWTFSS\t8\n");
    QCOMPARE(entries.size(), 2);
    QVERIFY(!entries[0].isKept());
    // The kept line comes without its line end, and its id 8 still counts among scheduleIds below.
    QCOMPARE(entries[1].keptLine, "#CALV1\tbad\t*\t*\t*\tMTWTFSS\t8");
    // A star in a date is stored as 0. In a time it sets the flag and leaves the QTime null, since
    // 00:00 is a time of its own.
    QCOMPARE(entries[0].startDate, (CalendarDate{5, 0, 2024}));
    QCOMPARE(entries[0].endDate, CalendarDate());
    QCOMPARE(entries[0].startTime, (CalendarTime{QTime(7, 5), false}));
    QCOMPARE(entries[0].endTime, (CalendarTime{QTime(), true}));
    // Monday is bit 0 and Sunday bit 6: 0x01 + 0x40 = 0x41.
    QCOMPARE(entries[0].weekdays, 0x41);
    QCOMPARE(entries[0].scheduleId, 3);
    QCOMPARE(scheduleIds, (QSet{3, 8}));
}

void ScheduleTableTest::cellsReadAsText()
{
    QCOMPARE(ScheduleCell::dateText(OneCell(Date, {5, 0, 2024}).cell), "05/*/2024");
    QCOMPARE(ScheduleCell::dateText(OneCell(Date, {31, 12, 0}).cell), "31/12/*");
    QCOMPARE(ScheduleCell::dateText(OneCell(Date, {0, 0, 0}).cell), "Any");
    QCOMPARE(ScheduleCell::timeText(OneCell(Time, {QTime(7, 5), false}).cell), "07:05");
    // The flag wins over a time stored beside it. A null time without the flag reads as empty
    // text.
    QCOMPARE(ScheduleCell::timeText(OneCell(Time, {QTime(7, 5), true}).cell), "Any");
    QCOMPARE(ScheduleCell::timeText(OneCell(Time, {QTime(), false}).cell), "");
}

void ScheduleTableTest::datePickerShowsWhatItIsGiven_data()
{
    using Parts = QList<int>;
    QTest::addColumn<Parts>("given");
    QTest::addColumn<Parts>("shown");
    QTest::newRow("any") << Parts{0, 0, 0} << Parts{0, 0, 0};
    QTest::newRow("every year") << Parts{15, 3, 0} << Parts{15, 3, 0};
    QTest::newRow("a past year") << Parts{31, 12, 2001} << Parts{31, 12, 2001};
    QTest::newRow("far ahead") << Parts{1, 1, 3000} << Parts{1, 1, 2100};
    // Day 40 and month 13 are refused and leave the 9 and 6 that the test sets beforehand, while
    // the valid year 2090 replaces 2091.
    QTest::newRow("no such day or month") << Parts{40, 13, 2090} << Parts{9, 6, 2090};
}

void ScheduleTableTest::datePickerShowsWhatItIsGiven()
{
    QFETCH(QList<int>, given);
    QFETCH(QList<int>, shown);
    NxDatePicker picker(nullptr);
    QCOMPARE(picker.findChild<QSpinBox *>()->text(), "Any Year");
    QVERIFY(!dayButton(&picker, 1)->isEnabled());

    picker.setDate(9, 6, 2091);
    picker.setDate(given[0], given[1], given[2]);

    QList<int> parts{-1, -1, -1};
    picker.getDate(&parts[0], &parts[1], &parts[2]);
    QCOMPARE(parts, shown);
    QCOMPARE(dayButton(&picker, 31)->isEnabled(), shown[0] != 0);

    // The year that the picker shows as "Any Year" makes room too, whatever year it is now.
    NxDatePicker fresh(nullptr);
    // A spin box shows its special text at its minimum, so this year can be shown as a number only
    // after the range has grown downwards.
    const int firstYear = fresh.findChild<QSpinBox *>()->minimum();
    fresh.setDate(1, 2, firstYear);
    fresh.getDate(&parts[0], &parts[1], &parts[2]);
    QCOMPARE(parts, QList<int>({1, 2, firstYear}));
}

void ScheduleTableTest::timePickerStartsAtAnyTime()
{
    QWidget owner;
    NxTimePicker picker(&owner);
    const auto *edit = picker.findChild<QTimeEdit *>();
    QVERIFY(!edit->isEnabled());
    QCOMPARE(edit->time(), QTime(0, 0));

    const QSignalSpy changes(&picker, &NxTimePicker::changed);
    picker.setTime(false, QTime(7, 30));
    QVERIFY(edit->isEnabled());
    QCOMPARE(changes.last(), (QVariantList{QVariant::fromValue(&owner), false, QTime(7, 30)}));
}

void ScheduleTableTest::openingAnEditorChangesNothing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariantList>("values");
    const auto row = [](const char *name, int kind, const QVariantList &values) {
        QTest::newRow(name) << kind << values;
    };
    row("coming date", Date, {15, 3, 2091});
    row("expired date", Date, {15, 3, 2019});
    // The picker shows such a date differently, 3000 as 2100 for one, so a needless commit would
    // alter the cell.
    row("date beyond the picker", Date, {40, 13, 3000});
    row("negative date", Date, {-1, -1, -1});
    row("time", Time, {QTime(7, 5), false});
    row("any time", Time, {QTime(), true});
    row("null time", Time, {QTime(), false});
    row("some weekdays", Weekdays, {0x41});
    row("an eighth weekday", Weekdays, {0xff});
    row("second choice", Choice, {schedules, 1});
    row("unlisted choice", Choice, {schedules, 9});
    row("nothing to choose", Choice, {QVariantMap(), 0});
    row("flag", Flag, {true});
}

void ScheduleTableTest::openingAnEditorChangesNothing()
{
    QFETCH(int, kind);
    QFETCH(QVariantList, values);
    OneCell table(kind, values);
    const QSignalSpy changes(&table.model, &QStandardItemModel::dataChanged);

    table.view.setCurrentIndex(table.cell);
    table.view.edit(table.cell);
    QWidget *editor = table.view.indexWidget(table.cell);
    QVERIFY(editor);
    table.view.itemDelegateForColumn(kind)->setEditorData(editor, table.cell);
    // The view commits the editor that it leaves.
    table.view.setCurrentIndex({});

    QVERIFY(!table.view.indexWidget(table.cell));
    QCOMPARE(changes.size(), 0);
}

void ScheduleTableTest::pickingOnePartOfADateKeepsTheOthers()
{
    // The picker can show neither day 40 nor month 13. Choosing March must write the month alone
    // and leave the 40 in the cell.
    OneCell table(Date, {40, 13, 2019});
    table.openEditor();
    const QWidget *picker = QApplication::activePopupWidget();

    picker->findChild<QComboBox *>()->setCurrentText("March");
    QCOMPARE(ScheduleCell::dateText(table.cell), "40/03/2019");
    // A disabled button ignores click(), so the check box has to make the days available first.
    picker->findChild<QCheckBox *>()->click();
    dayButton(picker, 29)->click();
    QCOMPARE(ScheduleCell::dateText(table.cell), "29/03/2019");
    // For 2019 the lowest step of the year box lies just below, and it stands for any year.
    picker->findChild<QSpinBox *>()->stepDown();
    QCOMPARE(ScheduleCell::dateText(table.cell), "29/03/*");
}

void ScheduleTableTest::pickerOpenedByKeyOutlastsTheFocus()
{
    OneCell table(Time, {QTime(), true});
    QVERIFY(QTest::qWaitForWindowActive(&table.view));
    table.view.setCurrentIndex(table.cell);
    QTest::keyClick(&table.view, Qt::Key_F2);
    const QPointer<QWidget> picker = QApplication::activePopupWidget();
    QVERIFY(picker);

    picker->findChild<QCheckBox *>()->click();
    QCOMPARE(ScheduleCell::timeText(table.cell), "00:00");
    auto *edit = picker->findChild<QTimeEdit *>();
    // Focus moves into the picker's own time edit. Were that taken for the end of editing, the
    // picker would be gone after flushDeletes() and the QPointer null.
    edit->setFocus(Qt::TabFocusReason);
    flushDeletes();
    QVERIFY(picker);
    QTest::keyClicks(edit, "1145");
    QCOMPARE(ScheduleCell::timeText(table.cell), "11:45");
}

// The cells are read while their editors are still open, so the click itself must commit the
// value.
void ScheduleTableTest::editorsCommitAtOnce()
{
    // Bits 7 and 8 lie beyond the week and are dropped: 0x1ff & 0x7f = 0x7f. Tuesday is bit 1, so
    // switching it off leaves 0x7f - 0x02 = 0x7d.
    OneCell weekdays(Weekdays, {0x1ff});
    auto *days = weekdays.openEditor<WeekdayEditWidget>();
    QCOMPARE(days->mask(), 0x7f);
    days->findChild<QPushButton *>("tuesdayButton")->click();
    QCOMPARE(weekdays.cell.data(ScheduleCell::WeekdaysRole), 0x7d);

    OneCell choice(Choice, {schedules, 1});
    auto *box = choice.openEditor<QComboBox>();
    QCOMPARE(box->currentText(), "B");
    box->setCurrentIndex(0);
    QCOMPARE(choice.cell.data(ScheduleCell::ChosenIdRole), 2);

    OneCell flag(Flag, {true});
    flag.openEditor<QCheckBox>()->click();
    QCOMPARE(flag.cell.data(ScheduleCell::FlagRole), false);
}

WORKBENCH_TEST_MAIN(ScheduleTableTest)
#include "scheduletabletest.moc"
