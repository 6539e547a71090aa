/*
 * Opens the file, probes it only if the header lacks something, then copies duration and streams
 * into a MediaStreams. KindOf and RateOf serve both the decision to probe and the final copy, so
 * the two agree on what counts as video and as a known rate.
 */
#include "engine/reader/streamsread.h"

#include "engine/reader/localmedia.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace
{
char KindOf(const AVStream& stream)
{
    switch (stream.codecpar->codec_type)
    {
        case AVMEDIA_TYPE_VIDEO:
            // Cover art is one picture, not a video the user would miss.
            return (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) ? 'p' : 'v';
        case AVMEDIA_TYPE_AUDIO:
            return 'a';
        case AVMEDIA_TYPE_SUBTITLE:
            return 's';
        case AVMEDIA_TYPE_DATA:
            return 'd';
        // Attachments and unknown types end up here.
        default:
            return 'o';
    }
}

double RateOf(const AVStream& stream)
{
    // An average rate of 0/0 means unset, so r_frame_rate stands in. 30000/1001 gives about 29.97,
    // and 0 tells the caller that no rate is known.
    const AVRational rate = stream.avg_frame_rate.num > 0 ? stream.avg_frame_rate : stream.r_frame_rate;
    return rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
}

// Whether the header leaves out what the check needs, so that the streams
// must be probed (which decodes a few packets).
bool NeedsProbe(const AVFormatContext& context)
{
    // Some formats, MPEG-TS among them, may list no streams until packets are read.
    if (context.duration == AV_NOPTS_VALUE || context.duration <= 0 || context.nb_streams == 0)
        return true;
    for (unsigned i = 0; i < context.nb_streams; ++i)
    {
        const AVStream& stream = *context.streams[i];
        // Only 'v' needs a rate, so cover art without one does not force a probe.
        if (stream.codecpar->codec_id == AV_CODEC_ID_NONE || (KindOf(stream) == 'v' && RateOf(stream) <= 0))
            return true;
    }
    return false;
}
} // namespace

MediaStreams ReadMediaStreams(const std::string& path)
{
    MediaStreams media;
    AVFormatContext* context = OpenLocalMedia(path, media.why);
    if (!context)
        return media;
    if (NeedsProbe(*context))
        avformat_find_stream_info(context, nullptr);
    // Set even when no duration is known; seconds then keeps its initial value.
    media.opened = true;
    if (context->duration != AV_NOPTS_VALUE && context->duration >= 0)
        media.seconds = context->duration / double(AV_TIME_BASE);
    for (unsigned i = 0; i < context->nb_streams; ++i)
    {
        const AVStream& stream = *context->streams[i];
        MediaStream found;
        found.kind = KindOf(stream);
        found.codec = avcodec_get_name(stream.codecpar->codec_id);
        found.rate = found.kind == 'v' ? RateOf(stream) : 0;
        media.streams.push_back(found);
    }
    avformat_close_input(&context);
    return media;
}
