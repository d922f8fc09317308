#pragma once

#include <QWidget>

#include <memory>

/// A row of seven buttons, one for each day of the week. Lives on the GUI thread.
class WeekdayEditWidget : public QWidget
{
    Q_OBJECT

public:
    /// In a mask, bit 0 is Monday and bit 6 is Sunday.
    static constexpr int allDays = 0x7f;

    explicit WeekdayEditWidget(QWidget *parent = nullptr);
    ~WeekdayEditWidget() override;

    int mask() const;
    void setMask(int mask);

signals:
    /// A button was toggled, by the user or by setMask().
    void dataChanged();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
