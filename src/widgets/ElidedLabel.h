#pragma once

#include <QLabel>

namespace torvex {

// A one-line label for a path: where the path is wider than the label it shows the path's end,
// which names the folder, behind an ellipsis, and the whole path as its tooltip. Its text, and
// so what a screen reader reads, stays the whole path.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    QString shownText() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace torvex
