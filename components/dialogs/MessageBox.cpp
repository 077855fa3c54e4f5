#include "MessageBox.h"

#include "ActiveWindowKeeper.h"

#include <QMessageBox>
#include <QString>

void showErrorMessage(const QString& text, const QString& caption)
{
    ActiveWindowKeeper keeper;
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    // A failure message can quote a file name; never let it read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
