// Filling in the program's fixed message patterns.
#include "platform/app_error.h"

// Builds the program's error texts and returns each as an AppError by value, leaving the throw to
// the caller. Patterns that take details go through FormatText, which walks the pattern once from
// left to right and puts the next argument in place of each "%s". Inserted text is not searched
// again, so a path that itself contains "%s" comes out unchanged.
std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> args)
{
    std::string text;
    std::size_t from = 0;
    for (const std::string_view arg : args) {
        const auto at = pattern.find("%s", from);
        // Surplus arguments are dropped; with too few, the append after the loop keeps the
        // leftover "%s" as it stands.
        if (at == std::string_view::npos)
            break;
        text += pattern.substr(from, at - from);
        text += arg;
        from = at + 2;
    }
    text += pattern.substr(from);
    return text;
}

AppError FileCreationError(std::string_view path)
{
    return AppError(FormatText("ファイル %s を作成できません", {path}));
}

AppError StreamWriteError()
{
    return AppError("ストリームへの書き込みエラー");
}

AppError ResourceNotFoundError(std::string_view name)
{
    return AppError(FormatText("%s リソースが見つかりません", {name}));
}

AppError KeyCreationError(std::string_view path)
{
    return AppError(FormatText("キー %s を作成できません", {path}));
}

AppError SetDataError(std::string_view name)
{
    return AppError(FormatText("'%s' にデータを設定できません", {name}));
}

AppError InvalidDataTypeError(std::string_view name)
{
    return AppError(FormatText("'%s' のデータ型が不正です", {name}));
}

AppError PropertyRangeError(std::string_view property)
{
    return AppError(FormatText("プロパティ %s の範囲を超えています", {property}));
}

AppError DamagedProgramError(std::string_view part)
{
    return AppError(FormatText("プログラムが壊れています（%s のデータが正しくありません）。プログラムをもう一度入手してください。",
                               {part}));
}

AppError WindowCreationError()
{
    return AppError("ウィンドウを作成できません");
}

AppError SystemFunctionError(std::string_view library, std::string_view function)
{
    // In the words of the system's own loader.
    constexpr std::string_view pattern = "プロシージャ エントリ ポイント %s がダイナミック リンク ライブラリ %s に見つかりません";
    // The pattern names the function before the library, the reverse of this function's own
    // parameters.
    return AppError(FormatText(pattern, {function, library}));
}

AppError UnknownError()
{
    return AppError("不明なエラーです。");
}
