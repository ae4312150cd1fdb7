// SIGTERM and SIGHUP (a logout, a shutdown, `kill`) brought to the UI thread as a Qt signal, through a self-pipe.
#pragma once

#include <QObject>

class QSocketNotifier;

class SessionSignals : public QObject
{
    Q_OBJECT
public:
    // Installs the handlers; one instance at a time. The default handlers come back when it is destroyed.
    explicit SessionSignals(QObject *parent = nullptr);
    ~SessionSignals() override;

signals:
    // Emitted on the UI thread, once per signal received.
    void received(int signalnumber);

private:
    void readsignal();

    QSocketNotifier *notifier = nullptr;
};
