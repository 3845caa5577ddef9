#pragma once
// A text that stands for a link: a left click on it (press and release over it) follows it,
// and so do Space and Enter once Tab has reached it, where a dotted rim shows the focus.
// Assistive tools see a link that can be activated.

#include <QLabel>

namespace torvex {

class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

signals:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_leftPressed = false;
};

} // namespace torvex
