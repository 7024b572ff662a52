#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

class QLabel;

// A symbol followed by a text, both in one colour, at one font size: the
// symbol is drawn about as tall as the text's capitals and lower-case letters
// together. The text may wrap. Without a colour both follow the palette's
// text colour.
class SymbolLabel : public QWidget {
    Q_OBJECT
public:
    SymbolLabel(const QString& symbol, const QString& text, qreal pixelSize,
                const QColor& color = QColor(), QFont::Weight weight = QFont::Normal, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    QString text() const;
    QColor color() const { return m_color; }
    void setWordWrap(bool wrap);
    QLabel* textLabel() const { return m_text; }

    void set(const QString& symbol, const QString& text, const QColor& color);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshIcon();

    QString m_symbol;
    QColor m_color;
    qreal m_pixelSize;
    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
};
