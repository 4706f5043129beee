#pragma once

#include "core/encode_job.h"

#include <QDialog>
#include <QImage>

#include <memory>

namespace Ui {
class TKadrel_View;
}

// The preview: the crop window's picture with the margins cut away,
// stretched to the resolution chosen in the main window, so the user judges
// the final geometry at its final pixel size. The opener hands over the
// picture, margins and resolution, then shows the window modally; Esc
// closes it.
class TKadrel_View : public QDialog {
    Q_OBJECT
public:
    explicit TKadrel_View(QWidget* Parent = nullptr);
    ~TKadrel_View() override;

    // What the next showing displays: Picture cut by the job's margins
    // (exactly, without rounding to even numbers) and stretched to its frame
    // size.
    void SetPicture(const QImage& Source, const EncodeJob& Job);

    Ui::TKadrel_View& ui() { return *Form; }

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    void FormShow();
    void FormHide();

    std::unique_ptr<Ui::TKadrel_View> Form;
    QImage Source;
    CropMargins Margins;
    int ResX = 0, ResY = 0;
};

extern TKadrel_View* Kadrel_View;
