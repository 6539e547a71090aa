#include "engine/ffmpeg/mediaduration.h"

#include "engine/ffmpeg/ffmpegprogress.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <cmath>

double ReadMediaDuration(const wxString& path)
{
    // libavformat's own messages would go to the program's stderr.
    static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);
    (void)quiet;
    // "file:" keeps a name such as "rtmp:x" or "concat:a|b" a plain file.
    const wxCharBuffer name = ("file:" + path).fn_str();
    if (!name.data())
        return -1;
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, name.data(), nullptr, nullptr) < 0)
        return -1;
    if (context->duration == AV_NOPTS_VALUE || context->duration <= 0)
        avformat_find_stream_info(context, nullptr);
    const double seconds =
        context->duration == AV_NOPTS_VALUE || context->duration < 0 ? -1.0
                                                                     : context->duration / double(AV_TIME_BASE);
    avformat_close_input(&context);
    return BelievableSpan(seconds);
}

DurationReader::DurationReader(Report report, unsigned threads)
    : m_report(std::move(report)), m_threadCount(threads == 0 ? 1 : threads)
{
}

DurationReader::~DurationReader()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void DurationReader::Request(const wxArrayString& paths)
{
    if (paths.empty())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const wxString& path : paths)
            m_queue.push_back(path);
        // Threads start with the first request: a window without inputs
        // costs none.
        while (m_threads.size() < m_threadCount)
            m_threads.emplace_back(&DurationReader::Work, this);
    }
    m_wake.notify_all();
}

void DurationReader::DropPending()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.clear();
}

size_t DurationReader::Outstanding() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.size() + m_reading;
}

void DurationReader::Work()
{
    for (;;)
    {
        wxString path;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || !m_queue.empty(); });
            if (m_quit)
                return;
            path = m_queue.front();
            m_queue.pop_front();
            ++m_reading;
        }
        const double seconds = ReadMediaDuration(path);
        m_report(path, seconds);
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_reading;
    }
}
