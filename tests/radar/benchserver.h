#pragma once

#include <QTcpServer>

class BenchRadar;

/// Puts a bench radar behind a TCP port, once it is told to listen. A radar has one link, so a new connection ends the
/// last. Lives on the radar's thread.
class BenchServer : public QTcpServer
{
    Q_OBJECT

public:
    explicit BenchServer(BenchRadar &radar);
    ~BenchServer() override;

    bool isConnected() const { return m_socket != nullptr; }
    /// Ends the connection after what has been sent, and goes on listening.
    void hangUp();

private:
    void onNewConnection();

    BenchRadar &m_radar;
    QTcpSocket *m_socket = nullptr;
};
