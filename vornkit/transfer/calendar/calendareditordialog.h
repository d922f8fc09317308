#pragma once

#include <QDialog>

#include <memory>
#include <optional>

class ICommsChannel;
class IDevice;
class QBuffer;
struct Reply;

/// Edits a radar's calendar in a table: reads it from the radar or a file, and writes it to either. It holds the
/// channel only while it waits for a reply, and never gives way to another tool. Lives on the GUI thread.
class CalendarEditorDialog : public QDialog
{
    Q_OBJECT

public:
    /// Given a file name, it starts with that file instead of the radar's calendar.
    CalendarEditorDialog(IDevice *device, QWidget *parent, const QString &fileName = {});
    ~CalendarEditorDialog() override;

    /// Shows a dialog over the host's main window, and returns when it has ended.
    static void run(IDevice *device, const QString &fileName = {});

    void done(int result) override;

public slots:
    /// Takes one complete reply of the radar.
    void handleInput(const QByteArray &data);
    /// Replaces the table with the entries of a calendar text that is given in Base64.
    void processCalendarFile(const QString &calendarFile);
    /// Replaces the table with the entries of a calendar text.
    void processCalendarFile(const QByteArray &fileData);
    /// The table as a calendar text, in a closed buffer that the caller owns.
    QBuffer *createCalendarFile() const;
    /// Appends an entry for the morning rush hour on these weekdays.
    void insertNewEntry(int dayMask);

    QList<int> parseDual(const QString &string, char delimiter, bool *valid) const;
    QList<int> parseTriple(const QString &string, char delimiter, bool *valid) const;

private slots:
    void on_addNewButton_clicked();
    void on_deleteButton_clicked();
    void on_moveUpButton_clicked() { moveCurrentRow(-1); }
    void on_moveDownButton_clicked() { moveCurrentRow(1); }
    void on_importButton_clicked();
    void on_exportButton_clicked();
    void on_okButton_clicked();
    void on_cancelButton_clicked() { close(); }

    void onDeviceOpened(ICommsChannel *commsChannel);
    void onDataAvailable();
    void onCommsChannelClosed() { onDeviceClosed(); }
    void onDeviceClosed();
    void onDeviceError();

private:
    void setUpTable();
    void openCellEditor(const QModelIndex &cell);
    void openRowEditors(int row);
    void moveCurrentRow(int offset);
    void updateRowButtons();
    void offerUpload();
    /// Keeps "Upload Changes" off, and says why, unless a calendar has been read or imported.
    void reportUnreadCalendar(const QString &reason);
    void onExchangeFailed(int failure);
    void nameUnknownSchedule(int id);

    QByteArray calendarText() const;
    void loadFile(const QString &fileName);
    void readCalendarReply(const QStringList &lines);
    void handleUploadReply(const std::optional<Reply> &reply);

    struct Private;
    std::unique_ptr<Private> d;
};
