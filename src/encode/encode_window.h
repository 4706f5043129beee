#pragma once

#include "core/encode_job.h"
#include "encode/encode_queue.h"
#include "output/script_format.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class TKadrel_Encode;
}
class QPlainTextEdit;

// The Encode window: a queue of encodes that Kadrel runs itself, one after
// the other, with each job's state, progress and result (its size against
// the target, its running time against the source's), the queue's progress
// and time left, Pause (stop after the running job) and Cancel. The queue
// lasts in a file across restarts; each job's log can be read. Shown
// modelessly from the main window's menu and the script window.
class TKadrel_Encode : public QWidget {
    Q_OBJECT
public:
    // CurrentJob gives the job the main window hands the outputs now.
    explicit TKadrel_Encode(std::function<EncodeJob()> CurrentJob, QWidget* Parent = nullptr);
    ~TKadrel_Encode() override;

    // Adds Job, encoded as Format writes it (ffmpeg or HandBrake), under a
    // file name the user chooses, and shows the window.
    void AddJob(const EncodeJob& Job, ScriptFormat Format);
    // True when the program may close: no encode runs, or the user agreed
    // to stop it (it is then cancelled and its files removed).
    bool MayClose();

    EncodeQueue& queue() { return *Queue; }
    Ui::TKadrel_Encode& ui() { return *Form; }

private:
    void bAddClick();
    void bAddTitlesClick();
    void bRemoveClick();
    void bLogClick();
    void bStartClick();
    void bPauseClick();
    void bCancelClick();
    void ShowQueue();
    void ShowEntry(int Index);
    void ShowProgress(int Index, const EncodeProgress& Progress);
    void ShowQueueProgress(double RunningFraction);
    void ShowButtons();
    int SelectedIndex() const;

    std::unique_ptr<Ui::TKadrel_Encode> Form;
    std::function<EncodeJob()> CurrentJob;
    std::unique_ptr<EncodeQueue> Queue;
    QPlainTextEdit* LogView = nullptr;
    // Where the last output was put: the next one is proposed there.
    QString OutputFolder;
};

extern TKadrel_Encode* Kadrel_Encode;
