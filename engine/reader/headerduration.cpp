/*
 * Takes the duration from the opened container and probes the streams only if that value is unset
 * or not positive.
 */
#include "engine/reader/headerduration.h"

#include "engine/reader/localmedia.h"

HeaderDuration ReadHeaderDuration(const std::string& path)
{
    HeaderDuration result;
    AVFormatContext* context = OpenLocalMedia(path, result.why);
    if (!context)
        return result;
    if (context->duration == AV_NOPTS_VALUE || context->duration <= 0)
        avformat_find_stream_info(context, nullptr);
    // Zero after the probe is accepted as 0 seconds; unset or negative leaves seconds at -1.
    if (context->duration == AV_NOPTS_VALUE || context->duration < 0)
        result.why = "no duration in the header";
    else
        result.seconds = context->duration / double(AV_TIME_BASE);
    avformat_close_input(&context);
    return result;
}
