#include "system/ShortcutRow.h"

#include "language/Tr.h"
#include "platform/KeyCodes.h"
#include "theme/Text.h"
#include "theme/Theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

namespace {

ShortcutRow::KeyMapper& keyMapper()
{
    static ShortcutRow::KeyMapper mapper;
    return mapper;
}

std::function<void()>& beeper()
{
    static std::function<void()> beep;
    return beep;
}

QPointer<ShortcutRow>& recording()
{
    static QPointer<ShortcutRow> row;
    return row;
}

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

constexpr uint32_t kEscape = 53;

// The text on the orange key button while recording.
const QColor kOnOrange(0x1d, 0x1d, 0x1f);

// The key button. A binding ("⇧⌘V") reads left to right in a right-to-left
// window too (a painter otherwise takes the application's direction); the
// recording prompt is a sentence and reads in the window's direction. A text
// wider than the button's minimum keeps room on both sides.
class KeyButton : public QPushButton {
public:
    static constexpr int kPadding = 10;

    using QPushButton::QPushButton;

    void setPrompt(bool prompt)
    {
        m_prompt = prompt;
        update();
    }

    QSize sizeHint() const override
    {
        QSize size = QPushButton::sizeHint();
        size.setWidth(qMax(size.width(), fontMetrics().horizontalAdvance(text()) + 2 * kPadding));
        return size;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        const QWidget* row = parentWidget();
        painter.setLayoutDirection(m_prompt && row ? row->layoutDirection() : Qt::LeftToRight);
        QStyleOptionButton option;
        initStyleOption(&option);
        painter.drawControl(QStyle::CE_PushButton, option);
    }

private:
    bool m_prompt = false;
};

} // namespace

ShortcutRow::ShortcutRow(const Hotkeys::Shortcut& shortcut, Hotkeys& hotkeys, QWidget* parent)
    : QWidget(parent)
    , m_shortcut(shortcut)
    , m_hotkeys(hotkeys)
{
    setObjectName(QStringLiteral("shortcutRow%1").arg(shortcut.id));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    m_title = Theme::label(Tr::text(shortcut.titleKey), 12.5, QFont::Normal, this);
    m_key = new KeyButton(this);
    m_key->setObjectName(QStringLiteral("keyButton"));
    m_key->setMinimumWidth(90);
    m_key->setFont(Theme::font(13));
    m_key->setFocusPolicy(Qt::TabFocus);
    m_key->setLayoutDirection(Qt::LeftToRight);
    m_default = new QPushButton(Tr::text("Varsayılan"), this);
    m_default->setObjectName(QStringLiteral("defaultButton"));
    m_default->setFont(Theme::font(11));
    m_default->setFocusPolicy(Qt::TabFocus);
    row->addWidget(m_title);
    row->addStretch(1);
    row->addWidget(m_key);
    row->addWidget(m_default);
    column->addLayout(row);

    m_caption = Theme::label(QString(), 11, QFont::Normal, this);
    m_caption->setObjectName(QStringLiteral("caption"));
    m_caption->setWordWrap(true);
    column->addWidget(m_caption);

    connect(m_key, &QPushButton::clicked, this, [this] {
        if (m_recording)
            stop();
        else
            start();
    });
    connect(m_default, &QPushButton::clicked, this, [this] {
        // Resetting registers the shortcut at once: a recording (this row's
        // or another's) ends first, or that key would act instead of being
        // recorded.
        if (ShortcutRow* row = recording())
            row->stop();
        m_hotkeys.reset(m_shortcut.id);
        m_error.clear();
        refresh();
    });
    connect(&m_hotkeys, &Hotkeys::revisionChanged, this, &ShortcutRow::refresh);
    refresh();
}

ShortcutRow::~ShortcutRow()
{
    end(false);
}

void ShortcutRow::setKeyMapper(KeyMapper mapper)
{
    keyMapper() = std::move(mapper);
}

std::optional<uint32_t> ShortcutRow::keyCode(const QKeyEvent& event)
{
    if (const KeyMapper& mapper = keyMapper())
        return mapper(event);
    // On X11 the native scan code is the server's keycode.
    return KeyCodes::fromXKeycode(event.nativeScanCode());
}

void ShortcutRow::setBeeper(std::function<void()> beep)
{
    beeper() = std::move(beep);
}

QString ShortcutRow::reservedMessage()
{
    return Tr::text("Bu kısayol masaüstünde ya da çoğu uygulamada kullanılıyor (ör. ⌘⇧Q Oturumu Kapat, ⌘⇧S Farklı Kaydet). ⌃⌥ ile başlayan bir kısayol seç, ör. ⌃⌥S.");
}

QString ShortcutRow::refusedMessage()
{
    return Tr::text("Bu kısayol kullanılamıyor; başka bir uygulama ya da masaüstü kullanıyor olabilir.");
}

ShortcutRow* ShortcutRow::recordingRow()
{
    return recording().data();
}

void ShortcutRow::start()
{
    if (m_recording)
        return;
    // One row at a time: the other's stop puts the shortcuts back first.
    if (ShortcutRow* other = recording(); other && other != this)
        other->stop();
    m_error.clear();
    m_recording = true;
    recording() = this;
    m_hotkeys.suspend();
    qApp->installEventFilter(this);
    refresh();
}

void ShortcutRow::stop()
{
    end(true);
}

void ShortcutRow::end(bool refreshView)
{
    if (!m_recording)
        return;
    qApp->removeEventFilter(this);
    m_recording = false;
    if (recording() == this)
        recording() = nullptr;
    m_hotkeys.resume();
    if (refreshView)
        refresh();
}

bool ShortcutRow::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_recording)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claimed, so no shortcut of the program acts on the key.
        event->accept();
        return true;
    case QEvent::KeyPress:
        event->accept();
        keyPressed(*static_cast<QKeyEvent*>(event));
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void ShortcutRow::keyPressed(const QKeyEvent& event)
{
    if (isModifierKey(event.key()))
        return;
    const std::optional<uint32_t> code = keyCode(event);
    if (event.key() == Qt::Key_Escape || code == kEscape) {
        stop();
        return;
    }
    const uint32_t mods = Hotkeys::carbonMods(event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier
                                                                   | Qt::AltModifier | Qt::MetaModifier));
    const bool hasModifier = mods & (KeyCodes::kControl | KeyCodes::kOption | KeyCodes::kCommand);
    if (!hasModifier || !code) {
        if (const auto& beep = beeper())
            beep();
        else
            QApplication::beep();
        return;
    }
    if (Hotkeys::isReserved(*code, mods)) {
        m_error = reservedMessage();
    } else {
        m_error.clear();
        if (!m_hotkeys.set(m_shortcut.id, *code, mods))
            m_error = refusedMessage();
    }
    stop();
}

void ShortcutRow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    stop();
}

void ShortcutRow::refresh()
{
    const auto [key, mods] = m_hotkeys.binding(m_shortcut.id);
    auto* keyButton = static_cast<KeyButton*>(m_key);
    keyButton->setPrompt(m_recording);
    if (m_recording) {
        m_key->setText(Tr::text("Kısayola bas…"));
        // Tinted orange; the text dark, readable on the orange face in both
        // appearances (white on it is not).
        QPalette p = m_key->palette();
        p.setColor(QPalette::Button, Theme::orange());
        p.setColor(QPalette::ButtonText, kOnOrange);
        m_key->setPalette(p);
    } else {
        m_key->setText(Hotkeys::describe(key, mods));
        m_key->setPalette(QPalette());
    }
    m_default->setVisible(key != m_shortcut.key || mods != m_shortcut.mods);

    QString caption;
    QColor color;
    if (!m_error.isEmpty()) {
        caption = m_error;
        color = Theme::red();
    } else if (Hotkeys::isReserved(key, mods)) {
        caption = reservedMessage();
        color = Theme::orange();
    }
    m_caption->setText(caption);
    m_caption->setVisible(!caption.isEmpty());
    if (color.isValid())
        Theme::setTextColor(m_caption, color);
}
