#include "engine/reader/localmedia.h"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <set>

namespace
{
// Demuxers that open other files or network addresses named inside the
// file: playlists, manifests, scripts and session descriptions.
const std::set<std::string> kFollowers = {"hls", "dash", "concat", "imf", "sdp", "rtsp", "rtp"};

} // namespace

bool FollowsReferences(const char* names)
{
    std::string rest = names;
    for (size_t start = 0; start <= rest.size();)
    {
        const size_t comma = rest.find(',', start);
        const size_t end = comma == std::string::npos ? rest.size() : comma;
        if (kFollowers.count(rest.substr(start, end - start)))
            return true;
        start = end + 1;
    }
    return false;
}

namespace
{
// Every demuxer this libavformat has but those that follow references, as
// the comma-separated list that "format_whitelist" takes.
const std::string& AllowedDemuxers()
{
    static const std::string allowed = [] {
        std::string list;
        void* state = nullptr;
        while (const AVInputFormat* format = av_demuxer_iterate(&state))
        {
            if (FollowsReferences(format->name))
                continue;
            if (!list.empty())
                list += ',';
            list += format->name;
        }
        return list;
    }();
    return allowed;
}

} // namespace

std::string ErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}


AVFormatContext* OpenLocalMedia(const std::string& path, std::string& why)
{
    // libavformat's own messages would go to the program's stderr.
    av_log_set_level(AV_LOG_QUIET);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", AllowedDemuxers().c_str(), 0);
    AVFormatContext* context = nullptr;
    // "file:" keeps a name such as "rtmp:x" or "concat:a|b" a plain file.
    const int opened = avformat_open_input(&context, ("file:" + path).c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
    {
        why = ErrorText(opened);
        return nullptr;
    }
    if (FollowsReferences(context->iformat->name))
    {
        why = std::string("a ") + context->iformat->name + " playlist is not read";
        avformat_close_input(&context);
        return nullptr;
    }
    return context;
}
