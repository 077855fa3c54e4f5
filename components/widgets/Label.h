#pragma once

#include <QLabel>
#include <QString>

#include <Qt>

// A static text in the component library's manner: "&" underlines the
// character after it and is not shown, "&&" shows one "&". With AutoSize the
// label keeps its top-left corner and grows or shrinks to fit its caption;
// without it, it keeps its size and clips. The background is the parent's.
class TLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(bool AutoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(bool WordWrap READ wordWrap WRITE setWordWrap)
    Q_PROPERTY(Qt::Alignment Alignment READ alignment WRITE setAlignment)

public:
    explicit TLabel(QWidget* parent = nullptr);

    QString caption() const;
    void setCaption(const QString& caption);
    bool autoSize() const;
    void setAutoSize(bool autoSize);
    bool wordWrap() const;
    void setWordWrap(bool wordWrap);
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment);   // horizontal part only; text starts at the top

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void adjustBounds();

    bool m_autoSize = true;
};
