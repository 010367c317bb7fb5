#pragma once

// Collects what Qt's image readers, and the libraries under them, report
// while a picture is read on this thread. Left alone they print their own
// lines on the standard error (several for one broken file, none of which
// names the file); collected, a failure can give their reason in its one
// line, and a picture that loads despite a warning loads quietly.

#include <QString>
#include <QStringList>

#include <string>

namespace ripple::qt {

class ImageReaderMessages {
public:
    // From here on, messages from this thread are collected; messages from
    // other threads still go to the handler that was in place.
    ImageReaderMessages();
    // Stops collecting. Once no thread collects any more, the handler that
    // was in place before is back.
    ~ImageReaderMessages();
    ImageReaderMessages(const ImageReaderMessages&) = delete;
    ImageReaderMessages& operator=(const ImageReaderMessages&) = delete;

    const QStringList& messages() const { return messages_; }
    // The messages collected so far, each once, in one line ("; " between
    // them); empty if there were none.
    std::string reason() const;

    // For the handler.
    void add(const QString& message);

private:
    QStringList messages_;
    ImageReaderMessages* outer_;
};

} // namespace ripple::qt
