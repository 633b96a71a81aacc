#pragma once

#include <string>

#include "platform/ui/accept_dialog.h"

namespace khv::platform {

// A question with OK and Cancel: OK emits `confirmed`, Cancel (and Escape, back) emits `canceled`.
class ConfirmationDialog : public AcceptDialog {
public:
    explicit ConfirmationDialog(std::string name = {});
    void set_cancel_button_text(std::string text);
    Button* cancel_button() const { return _cancel; }

private:
    Button* _cancel;
};

}  // namespace khv::platform
