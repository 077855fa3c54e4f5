#pragma once

#include <QApplication>
#include <QIcon>
#include <QString>

#include <exception>
#include <functional>

class QWidget;
class ToolTips;

// The application object: title, icon, current hint, tool tips, the failure
// report and the message loop. One per process; create it before any widget.
class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    static TApplication* instance();

    QString title() const;
    void setTitle(const QString& title);
    QIcon icon() const;                         // "MAINICON", else the system's default

    QString hint() const;
    void setHint(const QString& hint);          // runs the hint-changed handler when the text changes
    void setOnHint(std::function<void(QObject* sender)> handler);

    // Runs an event handler; a failure that leaves it goes to the failure
    // report and the handler is abandoned. Every event of our components that
    // reaches a form handler passes through here.
    void guard(const std::function<void()>& handler);
    void handleException(const std::exception& failure);   // the failure report

    QWidget* mainForm() const;
    void setMainForm(QWidget* form);

    int run();                                  // the message loop; 0 once the main form has closed

    // Call with the exit code once the windows are gone. Qt 6.4's Wayland
    // client can hang for good while it stops its event thread at teardown,
    // so there the process ends here, with the code, without that teardown.
    static void endBeforeWaylandTeardown(int code);

    bool notify(QObject* receiver, QEvent* event) override;   // safety net only

    ToolTips& toolTips() const;

private:
    static void ignoreFileSizeSignal();
    void loadIcon();
    void loadTranslation();
    void wireEvents();
    void updateHint();
    void noteEvent(QObject* receiver, QEvent* event);
    void cancelMouseCapture();
    void endWithMainForm();

    class Private;
    Private* d = nullptr;
};
