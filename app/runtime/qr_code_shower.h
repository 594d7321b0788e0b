#pragma once
// Opens a QR code window showing a text (the "qrcode" action). The QR code windows implement it.

#include <string>

namespace quorv {

class QrCodeShower {
public:
    virtual ~QrCodeShower() = default;
    // Any thread: a call from another thread is handed to the UI thread.
    virtual void ShowQrCode(const std::string& text) = 0;
};

}  // namespace quorv
