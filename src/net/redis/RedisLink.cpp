/*
 * Talks to Redis over one blocking hiredis connection and hands the replies back as values the
 * caller owns. Connect opens the link and logs in through Call, which is Run with a single
 * command; Run sends a batch and collects its replies. They share context_, which is null whenever
 * the link is down. After a failure in Run the link is down, so the caller has to Connect again
 * before the next command.
 */
#include "net/redis/RedisLink.h"

#include <hiredis/hiredis.h>
#include <sys/time.h>

namespace korvex::net {

namespace {

// Splits milliseconds into whole seconds and leftover microseconds: 2500 becomes 2 s and 500000
// us.
timeval Timeval(int ms) {
    return timeval{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
}

// Arrays are copied by recursion, so nested replies keep their shape. A nil, or a type not listed
// here, stays Kind::Nil.
RedisReply Copy(const redisReply& r) {
    RedisReply out;
    switch (r.type) {
        case REDIS_REPLY_INTEGER:
            out.kind = RedisReply::Kind::Integer;
            out.integer = r.integer;
            break;
        case REDIS_REPLY_STRING:
        case REDIS_REPLY_STATUS:
        case REDIS_REPLY_ERROR:
            out.kind = r.type == REDIS_REPLY_STRING   ? RedisReply::Kind::Text
                       : r.type == REDIS_REPLY_STATUS ? RedisReply::Kind::Status
                                                      : RedisReply::Kind::Error;
            // Taken by length, since a Redis string may hold zero bytes.
            out.text.assign(r.str, r.len);
            break;
        case REDIS_REPLY_ARRAY:
            out.kind = RedisReply::Kind::Array;
            for (std::size_t i = 0; i < r.elements; ++i)
                out.items.push_back(Copy(*r.element[i]));
            break;
        default:
            break;
    }
    return out;
}

}  // namespace

RedisLink::~RedisLink() {
    Close();
}

void RedisLink::Close() {
    if (context_ != nullptr) redisFree(context_);
    context_ = nullptr;
}

Result<void> RedisLink::Connect(const RedisUrl& url, int timeoutMs) {
    Close();
    // Set before connecting, so that the failures below can name the address.
    where_ = url.Redacted();
    redisContext* c = redisConnectWithTimeout(url.host.c_str(), url.port, Timeval(timeoutMs));
    if (c == nullptr) return Fail("cannot reach " + where_ + ": out of memory");
    if (c->err != 0) {
        // hiredis returns a context even when connecting failed; its message has to be copied out
        // before the context is freed.
        std::string why = c->errstr;
        redisFree(c);
        return Fail("cannot reach " + where_ + ": " + why);
    }
    redisSetTimeout(c, Timeval(timeoutMs));
    context_ = c;
    if (!url.password.empty()) {
        std::vector<std::string> auth{"AUTH"};
        if (!url.user.empty()) auth.push_back(url.user);
        auth.push_back(url.password);
        // The login comes before SELECT, which Redis refuses until then. If Call fails, Run has
        // closed the link already; an error reply leaves it open, so it is closed here.
        Result<RedisReply> r = Call(auth);
        if (!r) return r.failure();
        if (r->kind == RedisReply::Kind::Error) {
            Close();
            return Fail(where_ + " refused the password: " + r->text);
        }
    }
    if (url.db != 0) {
        Result<RedisReply> r = Call({"SELECT", std::to_string(url.db)});
        if (!r) return r.failure();
        if (r->kind == RedisReply::Kind::Error) {
            Close();
            return Fail(where_ + " has no database " + std::to_string(url.db) + ": " + r->text);
        }
    }
    return Ok();
}

Result<std::vector<RedisReply>> RedisLink::Run(
    const std::vector<std::vector<std::string>>& commands) {
    if (context_ == nullptr) return Fail("not connected to " + where_);
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const std::vector<std::string>& command : commands) {
        argv.clear();
        lengths.clear();
        for (const std::string& a : command) {
            argv.push_back(a.data());
            lengths.push_back(a.size());
        }
        // This only fills hiredis's output buffer, copying the arguments, so argv and lengths can
        // be reused. The first redisGetReply below sends the whole batch.
        if (redisAppendCommandArgv(context_, static_cast<int>(argv.size()), argv.data(),
                                   lengths.data()) != REDIS_OK) {
            Close();
            return Fail(where_ + ": cannot queue a command");
        }
    }
    std::vector<RedisReply> replies;
    replies.reserve(commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i) {
        void* raw = nullptr;
        if (redisGetReply(context_, &raw) != REDIS_OK || raw == nullptr) {
            std::string why = context_->errstr[0] != '\0' ? context_->errstr : "no reply";
            if (context_->err == REDIS_ERR_IO &&
                why.find("Resource temporarily") != std::string::npos)
                why = "no answer in time";
            // On a connection left open, a late reply would be taken for the answer to the next
            // command. Replies read so far are dropped, and Redis may still have run the commands.
            Close();
            return Fail(where_ + ": " + why);
        }
        auto* reply = static_cast<redisReply*>(raw);
        replies.push_back(Copy(*reply));
        freeReplyObject(reply);
    }
    return replies;
}

Result<RedisReply> RedisLink::Call(const std::vector<std::string>& command) {
    Result<std::vector<RedisReply>> r = Run({command});
    if (!r) return r.failure();
    // On success Run gives one reply per command, so there is a front.
    return std::move(r->front());
}

}  // namespace korvex::net
