#!/usr/bin/env python3
"""Room server capacity sweep on one core: korvex-server against a Node room framework.

For each client count a fresh korvex-server is pinned to one core and korvex-loadgen, pinned
to other cores, fills rooms of 40 that stream 60-byte states at 20 Hz; then the peer
benchmark in /work/shared/peers/colyseus (copied to a scratch directory and installed there
with `npm ci`) runs the same workload. It prints one table with both and, for each server,
the saturation point: the largest load with at least 99 % delivered and p99 at most 25 ms.

    bench/net-sweep.py [--clients 40,400,...] [--seconds 10] [--warmup 5]
                       [--server-core 0] [--loadgen-cores 2-14] [--colyseus-rooms 1,2,3,4]
                       [--no-colyseus] [--build build-bench]

With --servers 1,3 it sweeps servers that share a room directory in Redis instead: for each
count N, N korvex-servers each pinned to its own core (0, 1, 2, ...) and a redis-server on
the next, the clients (N times the --clients list) spread over the servers, which send them
to whichever holds their room. It prints the saturation point of each N and how many times
one server's load N of them serve, then the join rate the directory sustains: joiners that
join a random room and leave again at growing rates (--join-rates) through N servers, with
the time from asking to joining; the bar is p99 at most 50 ms with every join done.

    bench/net-sweep.py --servers 1,3 [--join-rates 500,1000,...] [--loadgen-cores 4-14]
                       [--tries 2]

On a machine that other work shares, a tail of latency can come from that work; --tries runs a
point that misses the bar again (the table shows the best run and how many it took).

A manual benchmark (several minutes, 15 cores in mind); everything stays on 127.0.0.1 and
every process it starts is stopped by its PID.
"""

import argparse
import json
import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PEER = "/work/shared/peers/colyseus"
DELIVERED_BAR = 0.99
P99_BAR_MS = 25.0
JOIN_P99_BAR_MS = 50.0


def build(build_dir):
    subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
                    "-DKORVEX_TESTS=OFF", "-DKORVEX_BENCH=OFF", "-DKORVEX_DESKTOP=OFF"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j", str(os.cpu_count()), "--target",
                    "korvex-server", "korvex-loadgen"], check=True, stdout=subprocess.DEVNULL)


def stop_all(processes):
    for p in processes:
        p.send_signal(signal.SIGTERM)
    for p in processes:
        try:
            p.wait(timeout=5)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()


def start_redis(core, port, scratch):
    redis = subprocess.Popen(
        ["taskset", "-c", str(core), "redis-server", "--port", str(port), "--bind", "127.0.0.1",
         "--save", "", "--appendonly", "no", "--dir", scratch, "--daemonize", "no",
         "--loglevel", "warning"], stdout=subprocess.DEVNULL)
    for _ in range(100):
        if subprocess.run(["redis-cli", "-p", str(port), "ping"], capture_output=True,
                          text=True).stdout.strip() == "PONG":
            return redis
        time.sleep(0.05)
    stop_all([redis])
    raise RuntimeError("redis-server did not start")


def start_servers(build_dir, cores, ports, redis_port=None):
    """korvex-servers, each pinned to its core; with a Redis port they share its directory."""
    servers = []
    try:
        for core, port in zip(cores, ports):
            command = ["taskset", "-c", str(core), os.path.join(build_dir, "korvex-server"),
                       "--bind", "127.0.0.1", "--port", str(port), "--log-level", "warn",
                       "--max-rooms", "1000"]
            if redis_port is not None:
                command += ["--redis", f"redis://127.0.0.1:{redis_port}"]
            server = subprocess.Popen(command, stdout=subprocess.PIPE, text=True)
            servers.append(server)
            if "listening on" not in server.stdout.readline():
                raise RuntimeError("a server did not start")
        if redis_port is not None:
            for _ in range(100):
                count = subprocess.run(["redis-cli", "-p", str(redis_port), "scard",
                                        "korvex:servers"], capture_output=True, text=True)
                if count.stdout.strip() == str(len(servers)):
                    break
                time.sleep(0.05)
        return servers
    except Exception:
        stop_all(servers)
        raise


def run_loadgen(build_dir, clients, args, ports, pids, extra=()):
    """One korvex-loadgen run against the servers on these ports; its JSON line."""
    # Past its own set-up time the load generator gives up by itself.
    limit = 60 + 2 * (30 + clients / 50) + args.warmup + args.seconds
    try:
        run = subprocess.run(
            ["taskset", "-c", args.loadgen_cores, os.path.join(build_dir, "korvex-loadgen"),
             "--server", ",".join(f"127.0.0.1:{p}" for p in ports), "--clients", str(clients),
             "--room-size", "40", "--rate", "20", "--bytes", "60", "--seconds", str(args.seconds),
             "--warmup", str(args.warmup), "--server-pid", ",".join(str(p) for p in pids),
             *extra], capture_output=True, text=True, timeout=limit)
    except subprocess.TimeoutExpired:
        return {"clients": clients, "error": f"no result within {limit:.0f} s"}
    if run.returncode != 0:
        # Its own complaint, not the usage text that may follow it.
        lines = run.stderr.strip().splitlines()
        said = [l for l in lines if l.startswith("korvex-loadgen:")]
        return {"clients": clients, "error": said[:1] or lines[-1:]}
    return json.loads(run.stdout.strip().splitlines()[-1])


def korvex_point(build_dir, clients, args, port):
    try:
        servers = start_servers(build_dir, [args.server_core], [port])
    except RuntimeError as e:
        return {"clients": clients, "error": str(e)}
    try:
        return run_loadgen(build_dir, clients, args, [port], [s.pid for s in servers])
    finally:
        stop_all(servers)


def cluster_point(build_dir, count, clients, args, base_port, extra=()):
    """A fresh Redis and `count` servers sharing it, then one load generator run."""
    scratch = tempfile.mkdtemp(prefix="korvex-redis-")
    redis_port = base_port + 90
    ports = [base_port + i for i in range(count)]
    redis = None
    servers = []
    try:
        redis = start_redis(count, redis_port, scratch)
        servers = start_servers(build_dir, list(range(count)), ports, redis_port)
        row = run_loadgen(build_dir, clients, args, ports, [s.pid for s in servers],
                          [*extra, "--watch-pid", str(redis.pid)])
        row["servers"] = count
        return row
    except RuntimeError as e:
        return {"clients": clients, "servers": count, "error": str(e)}
    finally:
        # The servers leave the directory before Redis goes.
        stop_all(servers)
        if redis is not None:
            stop_all([redis])
        shutil.rmtree(scratch, ignore_errors=True)


def colyseus_points(args):
    scratch = tempfile.mkdtemp(prefix="korvex-colyseus-")
    peer = os.path.join(scratch, "colyseus")
    shutil.copytree(PEER, peer)
    for dirpath, dirnames, filenames in os.walk(peer):
        os.chmod(dirpath, 0o755)
        for f in filenames:
            os.chmod(os.path.join(dirpath, f), 0o644 | (0o111 if f.endswith(".sh") else 0))
    try:
        subprocess.run(["npm", "ci", "--no-audit", "--no-fund"], cwd=peer, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        out = os.path.join(peer, "results", "korvex-sweep.json")
        subprocess.run(["taskset", "-c", "1", "node", "bench.mjs", "--server", "colyseus",
                        "--rooms", args.colyseus_rooms, "--warmup", str(args.warmup),
                        "--measure", str(args.seconds), "--server-core", args.server_core,
                        "--lg-cores", args.loadgen_cores, "--out", out], cwd=peer, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(out) as f:
            points = json.load(f)["points"]
        rows = []
        for p in points:
            if p.get("error"):
                rows.append({"clients": p.get("clients"), "error": p["error"]})
                continue
            rows.append({"clients": p["clients"], "rooms": p["rooms"],
                         "expected_per_s": p["expectedMsgsPerSec"],
                         "delivered_per_s": p["deliveredMsgsPerSec"],
                         "delivered_fraction": p["deliveredFraction"],
                         "p50_ms": p["latencyMs"]["p50"], "p99_ms": p["latencyMs"]["p99"],
                         "max_ms": p["latencyMs"]["max"], "server_cpu": p["serverCpuPct"],
                         "server_rss_mb": p["serverRssMB"]})
        return rows
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def meets_bar(row):
    return ("error" not in row and row["delivered_fraction"] >= DELIVERED_BAR
            and row["p99_ms"] <= P99_BAR_MS)


def print_table(results):
    print("| server | rooms | clients | expected/s | delivered/s | delivered | p50 ms | p99 ms "
          "| max ms | server CPU % | server RSS MB |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for name, rows in results:
        for r in rows:
            if "error" in r:
                print(f"| {name} | | {r.get('clients')} | failed: {r['error']} |||||||")
                continue
            cpu = "–" if r["server_cpu"] is None else f"{r['server_cpu']:.0f}"
            rss = "–" if r["server_rss_mb"] is None else f"{r['server_rss_mb']:.0f}"
            print(f"| {name} | {r['rooms']} | {r['clients']} | {r['expected_per_s']:.0f} "
                  f"| {r['delivered_per_s']:.0f} | {100 * r['delivered_fraction']:.2f} % "
                  f"| {r['p50_ms']:.2f} | {r['p99_ms']:.1f} | {r['max_ms']:.0f} | {cpu} "
                  f"| {rss} |")
    print(f"\nSaturation point (largest load with >= {100 * DELIVERED_BAR:.0f} % delivered "
          f"and p99 <= {P99_BAR_MS:.0f} ms, one core per server):")
    for name, rows in results:
        best = saturation(rows)
        print(f"- {name}: " + (f"{best['clients']} clients ({best['rooms']} rooms), "
                               f"{best['delivered_per_s']:.0f} states/s delivered, "
                               f"p99 {best['p99_ms']:.1f} ms, server CPU {best['server_cpu']:.0f} %"
                               if best else "no point met the bar"))


def best_of(tries, good, run):
    """The first run that meets the bar, else the last of `tries`; with how many it took."""
    for attempt in range(1, tries + 1):
        row = run()
        row["tries"] = attempt
        if good(row):
            break
        time.sleep(1)
    return row


def saturation(rows):
    good = [r for r in rows if meets_bar(r)]
    return max(good, key=lambda r: r["clients"]) if good else None


def meets_join_bar(row):
    return ("error" not in row and row["join_p99_ms"] <= JOIN_P99_BAR_MS
            and row["joins_failed"] == 0 and row["joins_per_s"] >= 0.98 * row["join_rate"])


def cluster_sweep(args):
    counts = [int(c) for c in args.servers.split(",")]
    base = [int(c) for c in args.clients.split(",")]
    results = []
    for count in counts:
        rows = []
        misses = 0
        for i, clients in enumerate(c * count for c in base):
            row = best_of(args.tries, meets_bar, lambda: cluster_point(
                args.build, count, clients, args, 47850 + 10 * (i % 4)))
            rows.append(row)
            print(f"{count} servers, {clients} clients: {json.dumps(row)}", file=sys.stderr)
            misses = 0 if meets_bar(row) else misses + 1
            if misses == 2:
                break
            time.sleep(1)
        results.append((f"{count} x korvex-server + Redis", rows))
    print_table(results)
    retried = [f"{r['clients']} clients on {count} ({r['tries']} runs)"
               for count, (_, rows) in zip(counts, results) for r in rows if r.get("tries", 1) > 1]
    if retried:
        print("- run again after missing the bar: " + ", ".join(retried))
    best = {count: saturation(rows) for count, (_, rows) in zip(counts, results)}
    if best.get(1) and len(counts) > 1:
        for count in counts[1:]:
            if best.get(count):
                print(f"- {count} servers serve {best[count]['clients'] / best[1]['clients']:.2f} "
                      f"times what one serves")

    rates = [float(r) for r in args.join_rates.split(",") if r]
    if not rates:
        return
    joins = []
    count = max(counts)
    for i, rate in enumerate(rates):
        # Every joiner asks at most 4 times a second, well inside a player's rate limit.
        clients = max(400, 40 * -(-int(rate / 4) // 39))
        row = best_of(args.tries, meets_join_bar, lambda: cluster_point(
            args.build, count, clients, args, 47850 + 10 * (i % 4), ["--join-rate", str(rate)]))
        joins.append(row)
        print(f"join rate {rate:.0f}/s through {count} servers: {json.dumps(row)}",
              file=sys.stderr)
        if "error" not in row and not meets_join_bar(row) and len(joins) > 1 \
                and not meets_join_bar(joins[-2]):
            break
        time.sleep(1)
    print(f"\n| servers | joiners | asked/s | joined/s | failed | p50 ms | p99 ms | max ms "
          f"| busiest server CPU % | Redis CPU % | runs |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for r in joins:
        if "error" in r:
            print(f"| {count} | {r.get('clients')} | failed: {r['error']} ||||||")
            continue
        cpu = "–" if r["server_cpu"] is None else f"{r['server_cpu']:.0f}"
        redis = "–" if r.get("watched_cpu") is None else f"{r['watched_cpu']:.0f}"
        print(f"| {count} | {r['clients'] - r['rooms']} | {r['join_rate']:.0f} "
              f"| {r['joins_per_s']:.0f} | {r['joins_failed']} | {r['join_p50_ms']:.2f} "
              f"| {r['join_p99_ms']:.1f} | {r['join_max_ms']:.0f} | {cpu} | {redis} "
              f"| {r.get('tries', 1)} |")
    good = [r for r in joins if meets_join_bar(r)]
    if good:
        top = max(good, key=lambda r: r["joins_per_s"])
        print(f"\nThe directory sustains {top['joins_per_s']:.0f} joins/s through {count} servers "
              f"with p99 {top['join_p99_ms']:.1f} ms (bar {JOIN_P99_BAR_MS:.0f} ms).")
    else:
        print("\nNo join rate met the bar.")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--clients", default="40,400,800,1200,1600,2000,2400,2800,3200")
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--warmup", type=float, default=5)
    parser.add_argument("--server-core", default="0")
    parser.add_argument("--loadgen-cores", help="default 2-14, or the cores after the servers' "
                        "and Redis's with --servers")
    parser.add_argument("--colyseus-rooms", default="1,2,3,4")
    parser.add_argument("--no-colyseus", action="store_true")
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--servers", help="server counts sharing a Redis directory, e.g. 1,3")
    parser.add_argument("--join-rates", default="4000,8000,12000,16000,20000,24000,28000",
                        help="empty: no join-rate sweep")
    parser.add_argument("--tries", type=int, default=1)
    args = parser.parse_args()

    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    build(args.build)
    if args.servers:
        most = max(int(c) for c in args.servers.split(","))
        args.loadgen_cores = args.loadgen_cores or f"{most + 1}-{os.cpu_count() - 1}"
        cluster_sweep(args)
        return
    args.loadgen_cores = args.loadgen_cores or "2-14"
    korvex = []
    misses = 0
    for i, clients in enumerate(int(c) for c in args.clients.split(",")):
        row = korvex_point(args.build, clients, args, 47850 + i)
        korvex.append(row)
        print(f"korvex-server {clients} clients: {json.dumps(row)}", file=sys.stderr)
        misses = 0 if meets_bar(row) else misses + 1
        if misses == 2:
            break  # two points past saturation are enough
        time.sleep(1)
    results = [("korvex-server", korvex)]
    if not args.no_colyseus:
        results.append(("colyseus 0.18", colyseus_points(args)))
    print_table(results)


if __name__ == "__main__":
    main()
