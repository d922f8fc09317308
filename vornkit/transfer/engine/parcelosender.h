#pragma once

#include "parcelolink.h"

#include <QDeadlineTimer>
#include <QFile>

#include <vector>

/// The sending role for one transfer. It repeats whatever stays unanswered, and never gives up on silence.
class ParceloSender
{
public:
    /// The enumerator stands on its first file. The updater hears of the files, but not of the end.
    ParceloSender(ParceloLink &link, ParceloTransferUpdater &updater, ParceloFileEnumerator &files);

    /// True when the receiver has acknowledged the end; false when aborted, or when a file cannot be sent whole.
    bool run();
    /// The file that could not be sent whole, if there was one.
    QString failedFile() const { return m_state == State::Failed ? m_file.fileName() : QString(); }

private:
    enum class State { AwaitingReady, AwaitingResume, Sending, AwaitingSkipAnswer, AwaitingEnd, Complete, Failed };

    /// A message that is sent again until it is answered.
    struct Unanswered {
        ParceloMessage message;
        QDeadlineTimer resendTime = {};
    };

    /// A block in flight, kept until it is acknowledged so that it can be sent again as it was.
    struct Block {
        bool inFlight = false;
        quint32 number = 0;
        quint32 length = 0;
        QDeadlineTimer resendTime = {};
        std::array<char, Parcelo::maxBlockSize> data;
    };

    void transmit(Unanswered &unanswered);
    void transmit(quint32 slot, QDeadlineTimer resendTime);
    void sendControl(const ParceloMessage &message, State next);
    void repeatControl();

    void offerFile();
    /// False when no further file was offered.
    bool offerNextFile();
    void reportFile();
    void startSending(quint32 offset);
    void serveWindow();
    /// False when the file did not give the bytes it should.
    bool readBlock(Block &block);

    void handle(const ParceloMessage &message);
    void onCrcCheckRequest(quint32 crc, quint32 length);
    void onBlockAck(quint32 number, quint32 slot);

    ParceloLink &m_link;
    ParceloTransferUpdater &m_updater;
    ParceloFileEnumerator &m_files;
    quint32 m_ownBlockNumber;
    State m_state = State::AwaitingReady;
    Unanswered m_control = {};
    quint32 m_blockSize = Parcelo::maxBlockSize;
    quint32 m_window = Parcelo::maxWindow;
    /// As many as the window can have.
    std::vector<Block> m_slots;

    QFile m_file;
    quint32 m_fileSize = 0;
    quint32 m_resumeOffset = 0;
    quint32 m_remaining = 0;
    /// Not the same as nothing remaining: an empty file still travels as one empty block.
    bool m_exhausted = false;
};
