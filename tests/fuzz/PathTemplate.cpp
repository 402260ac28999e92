// Output path templates in both styles. Lines of the input: the style ("windows" or "posix"),
// the template, the source path, then the values of {custom1}, {custom2}, {custom3} and
// {default1}. An expansion gives a fully qualified path in its style or an invalid-operation
// error; the path helpers take any text.
#include "FuzzSupport.h"

#include "core/PathTemplates.h"
#include "platform/TukError.h"

using namespace tuk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QStringList lines = fuzz::lines(data, size);
    // Only a first line reading "windows" in any case, after trimming, selects Windows. Anything
    // else, including a missing line, selects POSIX.
    const PathStyle style
        = fuzz::lineAt(lines, 0).trimmed().compare(QStringLiteral("windows"), Qt::CaseInsensitive)
            == 0
        ? PathStyle::Windows
        : PathStyle::Posix;
    const QString pathTemplate = fuzz::lineAt(lines, 1);

    // The source's fixed properties hold still, so only its path comes from the input.
    MediaInfo source;
    source.Path = fuzz::lineAt(lines, 2);
    source.HasVideo = true;
    source.AudioCount = 1;
    source.Width = 1920;
    source.Height = 1080;
    source.Duration = 10;

    EncodeOptions options;
    options.OutputTemplate = pathTemplate;
    PathVariables variables;
    variables.Custom1 = fuzz::lineAt(lines, 3);
    variables.Custom2 = fuzz::lineAt(lines, 4);
    variables.Custom3 = fuzz::lineAt(lines, 5);
    variables.DefaultPath1 = fuzz::lineAt(lines, 6);
    // The folder variables are fixed, absolute paths in the chosen style, so templates that use
    // them can expand to fully qualified paths.
    if (style == PathStyle::Windows) {
        variables.DefaultPath2 = QStringLiteral("D:\\Tuk视频压缩输出");
        variables.Documents = QStringLiteral("C:\\Users\\u\\Documents");
        variables.Videos = QStringLiteral("C:\\Users\\u\\Videos");
    } else {
        variables.DefaultPath2 = QStringLiteral("/home/u/Videos/Tuk视频压缩输出");
        variables.Documents = QStringLiteral("/home/u/Documents");
        variables.Videos = QStringLiteral("/home/u/Videos");
    }
    // A fixed instant makes any time placeholders expand the same way for a given input.
    const QDateTime instant(QDate(2026, 3, 7), QTime(14, 5, 9));

    // Each template is expanded twice, with no encoder and with libx265.
    for (const QString &encoder : {QString(), QStringLiteral("libx265")}) {
        try {
            const QString path
                = PathTemplates::Expand(source, options, variables, instant, encoder, style);
            // A successful expansion must be fully qualified in the chosen style. A failure may
            // only be an InvalidOperation error.
            fuzz::require(PathTemplates::IsFullyQualified(path, style), "expansion is absolute",
                          path);
        } catch (const TukError &error) {
            fuzz::require(error.kind() == TukError::Kind::InvalidOperation,
                          "expansion fails as an invalid operation", error.message());
        }
    }

    // Each path helper gets the raw template text. The results are not checked, but none may crash
    // or throw.
    PathTemplates::NormalizeForDisplay(pathTemplate, style);
    PathTemplates::IsFullyQualified(pathTemplate, style);
    PathTemplates::FolderOf(pathTemplate, style);
    PathTemplates::FileNameOf(pathTemplate, style);
    PathTemplates::InsertBeforeExtension(pathTemplate, QStringLiteral(" (试压)"), style);
    PathTemplates::FullPath(pathTemplate, style);
    PathTemplates::IsCommonReplacementContainer(pathTemplate);
    return 0;
}
