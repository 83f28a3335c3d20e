// Markdown from the backend: any text splits into blocks without crashing, no block's rich text
// holds an image (images go only through the image path), and image sources are http or https.
#include "fuzz_input.h"
#include "views/markdown_document.h"

#include <QGuiApplication>
#include <QVariantMap>

using namespace marvu;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    MarkdownDocument document;
    document.setMarkdown(fuzz::textOf(data, size));
    for (const QVariant &entry : document.blocks()) {
        const QVariantMap block = entry.toMap();
        if (block.value(QStringLiteral("kind")) == QStringLiteral("image")) {
            const QString source = block.value(QStringLiteral("source")).toString();
            if (!source.isEmpty() && !source.startsWith(QStringLiteral("http://"))
                && !source.startsWith(QStringLiteral("https://")))
                fuzz::fail("an image source that is neither http nor https");
        } else if (block.value(QStringLiteral("html")).toString().contains(QStringLiteral("<img"), Qt::CaseInsensitive)) {
            fuzz::fail("an image inside a text block's rich text");
        }
    }
    return 0;
}
