/*
 * Adds a title, a hint, a main form and the reporting of exceptions to QApplication. An exception
 * reaches the message box by two ways: through guard, for handlers called directly, and through
 * notify, for what escapes the delivery of an event. Both catch what derives from std::exception
 * and let anything else pass.
 */
#include "Application.h"

#include "Exceptions.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class TApplication::Private {
public:
    QString title;
    QString hint;
    std::function<void(QObject*)> onHint;
    // Becomes null by itself when the form is destroyed, so MainForm() does not return a dangling
    // pointer.
    QPointer<QWidget> mainForm;
};

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
    , d(new Private)
{
}

TApplication::~TApplication()
{
    delete d;
}

TApplication* TApplication::instance()
{
    // Unchecked: the process's application object must be a TApplication.
    return static_cast<TApplication*>(QCoreApplication::instance());
}

QString TApplication::Title() const { return d->title; }
void TApplication::setTitle(const QString& title) { d->title = title; }

QIcon TApplication::Icon() const { return windowIcon(); }

QString TApplication::Hint() const { return d->hint; }

void TApplication::setHint(const QString& hint)
{
    if (hint == d->hint)
        return;
    // Stored before the handler runs, so a handler that reads Hint() sees the new text, and one
    // that sets the same text again does not recurse.
    d->hint = hint;
    if (d->onHint)
        guard([this] { d->onHint(this); });
}

void TApplication::setOnHint(std::function<void(QObject*)> handler)
{
    d->onHint = std::move(handler);
}

void TApplication::guard(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& failure) {
        handleException(failure);
    }
}

void TApplication::handleException(const std::exception& failure)
{
    const auto* own = dynamic_cast<const Exception*>(&failure);
    const QString message = own ? QString::fromStdString(own->message()) : QString::fromLocal8Bit(failure.what());
    // The full stop is added here, so messages are expected without one.
    QMessageBox box(QMessageBox::Critical, d->title, message + QLatin1Char('.'), QMessageBox::Ok);
    box.exec();
}

QWidget* TApplication::MainForm() const { return d->mainForm; }
void TApplication::setMainForm(QWidget* form) { d->mainForm = form; }

int TApplication::Run()
{
    // The exit code of the event loop is dropped; callers get 0.
    exec();
    return 0;
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        handleException(failure);
        return true;
    }
}
