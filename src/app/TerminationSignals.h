#pragma once

#include <memory>

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into one quitRequested() on the GUI thread: the handler only writes a
// byte to a socket pair that a QSocketNotifier watches. One instance per process; it restores the
// default handlers when it goes.
class TerminationSignals final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TerminationSignals)

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // False when the socket pair or the handlers could not be set up.
    [[nodiscard]] bool isActive() const;

Q_SIGNALS:
    // Sent once, for the first signal; later ones only wait for the quit already under way.
    void quitRequested();

private:
    void readSignals();

    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_requested = false;
};
