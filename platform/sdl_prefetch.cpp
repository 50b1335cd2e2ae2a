// Start-up loads about a hundred pictures and sounds one after the other;
// decoding them is what takes the time, so a few workers decode the media
// folder ahead while the loads are made. The game's thread still creates
// every texture and chunk itself, in the game's order, and takes over any
// file that no worker has begun.
#include "platform/sdl_prefetch.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace sdl {
namespace {

enum JobState { JOB_PENDING, JOB_RUNNING, JOB_DONE };

struct FileStamp {
    long long size = -1;
    long long mtimeNs = -1;
    bool operator==(const FileStamp& o) const { return size == o.size && mtimeNs == o.mtimeNs; }
};

struct Job {
    std::string path;
    DecodeKind kind;
    FileStamp stamp;
    JobState state = JOB_PENDING;
    Decoded result;
};

struct Pool {
    std::mutex lock;
    std::condition_variable done;   // a job became JOB_DONE
    std::vector<std::unique_ptr<Job>> jobs;
    std::unordered_map<std::string, Job*> byPath;
    size_t next = 0;
    bool started = false;           // scanned once; never restarted
    bool stopping = false;
    std::vector<std::thread> workers;
};

Pool& P() {
    static Pool pool;
    return pool;
}

FileStamp StampOf(const std::string& path) {
    struct stat st;
    FileStamp f;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        f.size = st.st_size;
        f.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000ll + st.st_mtim.tv_nsec;
    }
    return f;
}

bool EndsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

bool KindOf(const std::string& path, DecodeKind* kind) {
    if (EndsWith(path, ".png") || EndsWith(path, ".bmp")) {
        *kind = DECODE_IMAGE;
        return true;
    }
    if (EndsWith(path, ".mp3") || EndsWith(path, ".wav")) {
        *kind = DECODE_SOUND;
        return true;
    }
    return false;
}

Decoded DecodeNow(const std::string& path, DecodeKind kind) {
    Decoded d;
    if (kind == DECODE_IMAGE)
        d.ok = platform::DecodeImage(path, &d.image, &d.reason);
    else
        d.ok = DecodeSoundForMixer(path, &d.pcm, &d.reason);
    return d;
}

void Scan(const std::string& dir, int depth, std::vector<std::unique_ptr<Job>>* out) {
    if (depth > 4 || out->size() > 4096) return;
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (struct dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::string path = dir + "/" + e->d_name;
        struct stat st;
        if (stat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            Scan(path, depth + 1, out);
            continue;
        }
        DecodeKind kind;
        if (!S_ISREG(st.st_mode) || !KindOf(path, &kind)) continue;
        std::unique_ptr<Job> job(new Job);
        job->path = path;
        job->kind = kind;
        job->stamp = StampOf(path);
        out->push_back(std::move(job));
    }
    closedir(d);
}

void Work() {
    Pool& p = P();
    std::unique_lock<std::mutex> guard(p.lock);
    while (!p.stopping && p.next < p.jobs.size()) {
        Job* job = p.jobs[p.next++].get();
        if (job->state != JOB_PENDING) continue;
        job->state = JOB_RUNNING;
        guard.unlock();
        Decoded d = DecodeNow(job->path, job->kind);
        guard.lock();
        job->result = std::move(d);
        job->state = JOB_DONE;
        p.done.notify_all();
    }
}

void StopAtExit() { PrefetchStop(); }

// The folder directly under the executable's folder that holds hostPath
// ("<exe dir>/media"), or "" when the file lies elsewhere.
std::string TopFolder(const std::string& hostPath) {
    std::string base = platform::BaseDirectory();
    if (base.empty()) return "";
    if (base.back() != '/') base += '/';
    if (hostPath.compare(0, base.size(), base) != 0) return "";
    size_t slash = hostPath.find('/', base.size());
    if (slash == std::string::npos) return "";
    return hostPath.substr(0, slash);
}

// Caller holds the lock. root: the folder to decode ahead ("" for none).
void StartLocked(const std::string& root) {
    Pool& p = P();
    p.started = true;
    p.stopping = false;
    if (root.empty()) return;
    Scan(root, 0, &p.jobs);
    // Longest first (sounds, then the bigger pictures) so the workers finish
    // together; the game's thread picks up small files as it reaches them.
    std::stable_sort(p.jobs.begin(), p.jobs.end(),
                     [](const std::unique_ptr<Job>& a, const std::unique_ptr<Job>& b) {
                         if (a->kind != b->kind) return a->kind == DECODE_SOUND;
                         return a->stamp.size > b->stamp.size;
                     });
    for (auto& job : p.jobs) p.byPath[job->path] = job.get();
    if (p.jobs.empty()) return;
    unsigned cores = std::thread::hardware_concurrency();
    unsigned count = cores > 1 ? cores - 1 : 1;
    if (count > 8) count = 8;
    if (count > p.jobs.size()) count = static_cast<unsigned>(p.jobs.size());
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(StopAtExit);   // the game may end without LibEnd
    }
    for (unsigned i = 0; i < count; i++) p.workers.emplace_back(Work);
}

}  // namespace

Decoded TakeDecoded(const std::string& hostPath, DecodeKind kind) {
    Pool& p = P();
    std::unique_lock<std::mutex> guard(p.lock);
    if (!p.started) StartLocked(TopFolder(hostPath));
    auto it = p.byPath.find(hostPath);
    if (it == p.byPath.end() || it->second->kind != kind) {
        guard.unlock();
        return DecodeNow(hostPath, kind);
    }
    Job* job = it->second;
    p.byPath.erase(it);
    if (job->state == JOB_PENDING) {
        job->state = JOB_DONE;   // taken over: no worker will start it
        guard.unlock();
        return DecodeNow(hostPath, kind);
    }
    p.done.wait(guard, [job] { return job->state == JOB_DONE; });
    Decoded d = std::move(job->result);
    job->result = Decoded();
    FileStamp then = job->stamp;
    guard.unlock();
    if (!(StampOf(hostPath) == then)) return DecodeNow(hostPath, kind);
    return d;
}

void PrefetchStart(const std::string& folder) {
    std::lock_guard<std::mutex> guard(P().lock);
    if (!P().started) StartLocked(folder);
}

void PrefetchRearm() {
    PrefetchStop();
    std::lock_guard<std::mutex> guard(P().lock);
    P().started = false;
}

void PrefetchStop() {
    Pool& p = P();
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> guard(p.lock);
        p.started = true;
        p.stopping = true;
        workers.swap(p.workers);
    }
    for (std::thread& t : workers) t.join();
    std::lock_guard<std::mutex> guard(p.lock);
    p.byPath.clear();
    p.jobs.clear();
    p.next = 0;
}

}  // namespace sdl
