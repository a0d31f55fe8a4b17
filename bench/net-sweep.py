#!/usr/bin/env python3
"""Room server capacity sweep on one core: korvex-server against a Node room framework.

For each client count a fresh korvex-server is pinned to one core and korvex-loadgen, pinned
to other cores, fills rooms of 40 that stream 60-byte states at 20 Hz; then the peer
benchmark (../shared/peers/colyseus beside the checkout, or --peer DIR; copied to a scratch
directory and installed there with `npm ci`) runs the same workload. It prints one table with
both and, for each server, the saturation point: the largest load with at least 99 %
delivered and p99 at most 25 ms. The load generator's clients all come from 127.0.0.1, so the
server is started with the per-address cap raised to its connection cap.

Then the lock-out check: a fresh korvex-server with its default settings, one korvex-loadgen
process flooding it from 127.0.0.2 with 4095 connections that greet and ask for nothing, and a
player from 127.0.0.1 that must get into a room within 2 s at 2, 13, 29 and 45 s into the
flood (--no-flood leaves it out, --flood-only runs it alone).

    bench/net-sweep.py [--clients 40,400,...] [--seconds 10] [--warmup 5]
                       [--server-core C] [--loadgen-cores C-C] [--colyseus-rooms 1,2,3,4]
                       [--no-colyseus] [--peer DIR] [--no-flood | --flood-only]
                       [--tries N] [--build build-bench] [--jobs N]

With --servers 1,3 it sweeps servers that share a room directory in Redis instead: for each
count N, N korvex-servers each pinned to its own core (the first usable ones) and a
redis-server on the next, the clients (N times the --clients list) spread over the servers, which send them
to whichever holds their room. It prints the saturation point of each N and how many times
one server's load N of them serve, then the join rate the directory sustains: joiners that
join a random room and leave again at growing rates (--join-rates) through N servers, with
the time from asking to joining; the bar is p99 at most 50 ms with every join done.

    bench/net-sweep.py --servers 1,3 [--join-rates 500,1000,...] [--loadgen-cores C-C]
                       [--tries 2]

On a machine that other work shares, a tail of latency can come from that work; --tries runs a
point that misses the bar again, up to that many times (the sweep keeps the first run that
meets it, else the last).

A manual benchmark of several minutes. It needs cmake and a C++ compiler (the Release build
of korvex-server and korvex-loadgen), node and npm for the peer (or --no-colyseus),
redis-server with --servers, and at least three cores of those this process may run on
(sched_getaffinity): by default the first holds the server, the second the peer's
orchestrator, the rest the load generators (with --servers: one core per server, Redis on
the next, the load generators on the rest). Everything stays on 127.0.0.1 and every process it
starts is stopped by its PID.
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
# The peers live beside the checkout.
PEER = os.path.join(os.path.dirname(ROOT), "shared", "peers", "colyseus")
DELIVERED_BAR = 0.99
P99_BAR_MS = 25.0
JOIN_P99_BAR_MS = 50.0
FLOOD_JOIN_BAR_MS = 2000.0


def usable_cores():
    """The cores this process may run on, in order."""
    return sorted(os.sched_getaffinity(0))


def core_range(cores):
    """taskset's list of cores: "2-14" or "2,4,7"."""
    if cores == list(range(cores[0], cores[-1] + 1)):
        return f"{cores[0]}-{cores[-1]}" if len(cores) > 1 else str(cores[0])
    return ",".join(str(c) for c in cores)


def build(build_dir, jobs):
    subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
                    "-DKORVEX_TESTS=OFF", "-DKORVEX_BENCH=OFF", "-DKORVEX_DESKTOP=OFF"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j", str(jobs), "--target",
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


def start_servers(build_dir, cores, ports, redis_port=None, defaults=False):
    """korvex-servers, each pinned to its core; with a Redis port they share its directory.
    The load generator's clients all come from 127.0.0.1: the per-address cap is raised, unless
    the servers are to keep their defaults."""
    servers = []
    try:
        for core, port in zip(cores, ports):
            command = ["taskset", "-c", str(core), os.path.join(build_dir, "korvex-server"),
                       "--bind", "127.0.0.1", "--port", str(port), "--log-level", "warn"]
            if not defaults:
                command += ["--max-rooms", "1000", "--max-per-address", "4000"]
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
        redis = start_redis(args.redis_core, redis_port, scratch)
        servers = start_servers(build_dir, args.server_cores[:count], ports, redis_port)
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


def flood_check(args, port):
    """The lock-out check; its JSON line (with "error" when it could not be run)."""
    try:
        servers = start_servers(args.build, [args.server_core], [port], defaults=True)
    except RuntimeError as e:
        return {"error": str(e)}
    try:
        run = subprocess.run(
            ["taskset", "-c", args.loadgen_cores, os.path.join(args.build, "korvex-loadgen"),
             "--server", f"127.0.0.1:{port}", "--flood", "4095", "--flood-from", "127.0.0.2",
             "--join-at", "2,13,29,45"], capture_output=True, text=True, timeout=120)
    except subprocess.TimeoutExpired:
        return {"error": "no result within 120 s"}
    finally:
        stop_all(servers)
    lines = run.stdout.strip().splitlines()
    if not lines:
        said = [l for l in run.stderr.strip().splitlines() if l.startswith("korvex-loadgen:")]
        return {"error": said[:1] or "no result"}
    return json.loads(lines[-1])


def print_flood(row):
    if "error" in row:
        print(f"\nLock-out check: failed: {row['error']}")
        return
    ok = row["kept_out"] == 0 and row["join_max_ms"] <= FLOOD_JOIN_BAR_MS
    print(f"\nLock-out check: {row['flood']} connections from {row['flood_from']} greeting and "
          f"idling ({row['flood_greeted']} greeted in all, {row['flood_refused']} refused): "
          f"a player from 127.0.0.1 got into a room {row['joined']} of {row['tries']} times, "
          f"in {', '.join(f'{ms:.1f}' for ms in row['join_ms'])} ms "
          f"(bar {FLOOD_JOIN_BAR_MS:.0f} ms): {'met' if ok else 'MISSED'}")


def colyseus_points(args):
    if shutil.which("node") is None or shutil.which("npm") is None:
        return [{"clients": None, "error": "node and npm are needed for the peer"}]
    if not os.path.isdir(args.peer):
        return [{"clients": None, "error": f"no peer at {args.peer} (--peer DIR)"}]
    scratch = tempfile.mkdtemp(prefix="korvex-colyseus-")
    peer = os.path.join(scratch, "colyseus")
    shutil.copytree(args.peer, peer)
    for dirpath, dirnames, filenames in os.walk(peer):
        os.chmod(dirpath, 0o755)
        for f in filenames:
            os.chmod(os.path.join(dirpath, f), 0o644 | (0o111 if f.endswith(".sh") else 0))
    try:
        subprocess.run(["npm", "ci", "--no-audit", "--no-fund"], cwd=peer, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        out = os.path.join(peer, "results", "korvex-sweep.json")
        subprocess.run(["taskset", "-c", str(args.orchestrator_core), "node", "bench.mjs",
                        "--server", "colyseus",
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
    parser.add_argument("--server-core", help="default: the first usable core")
    parser.add_argument("--loadgen-cores", help="default: the usable cores after the server's "
                        "and the peer's orchestrator's (with --servers, after the servers' and "
                        "Redis's)")
    parser.add_argument("--colyseus-rooms", default="1,2,3,4")
    parser.add_argument("--no-colyseus", action="store_true")
    parser.add_argument("--peer", default=PEER, help="the Node room framework's benchmark "
                        "(default ../shared/peers/colyseus beside the checkout)")
    flood = parser.add_mutually_exclusive_group()
    flood.add_argument("--no-flood", action="store_true", help="leave the lock-out check out")
    flood.add_argument("--flood-only", action="store_true", help="the lock-out check alone")
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--jobs", type=int, help="build jobs (default: the usable cores)")
    parser.add_argument("--servers", help="server counts sharing a Redis directory, e.g. 1,3")
    parser.add_argument("--join-rates", default="4000,8000,12000,16000,20000,24000,28000",
                        help="empty: no join-rate sweep")
    parser.add_argument("--tries", type=int, default=1)
    args = parser.parse_args()

    cores = usable_cores()
    if len(cores) < 3:
        sys.exit(f"net-sweep.py: needs at least 3 cores (server, orchestrator, load generators); "
                 f"this process may use {len(cores)}")
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    build(args.build, args.jobs or len(cores))
    if args.servers:
        most = max(int(c) for c in args.servers.split(","))
        if len(cores) < most + 2:
            sys.exit(f"net-sweep.py: --servers {args.servers} needs {most + 2} cores "
                     f"(one per server, Redis, load generators); this process may use "
                     f"{len(cores)}")
        args.server_cores = cores[:most]
        args.redis_core = cores[most]
        args.loadgen_cores = args.loadgen_cores or core_range(cores[most + 1:])
        cluster_sweep(args)
        return
    args.server_core = args.server_core or str(cores[0])
    others = [c for c in cores if str(c) != args.server_core]
    args.orchestrator_core = others[0]
    args.loadgen_cores = args.loadgen_cores or core_range(others[1:])
    if args.flood_only:
        print_flood(flood_check(args, 47849))
        return
    korvex = []
    misses = 0
    for i, clients in enumerate(int(c) for c in args.clients.split(",")):
        row = best_of(args.tries, meets_bar, lambda: korvex_point(args.build, clients, args,
                                                                    47850 + i))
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
    if not args.no_flood:
        print_flood(flood_check(args, 47849))


if __name__ == "__main__":
    main()
