#!/usr/bin/env python3
"""The loopback service's sky against an independent SGP4 (python3-sgp4, Vallado's SGP4).

Starts the service with its clock stopped (orbelune-sky-service), asks it over HTTP for its
catalogue, its events and its nearby sets at several places and times, and checks every answer
against the element sets it serves:
- each conjunction's pair is within its stated miss distance at its stated time, which is the
  closest approach of the ten minutes around it, and nearer passes are not less likely;
- each decay report names a satellite whose re-entry lies ahead, or a decayed one;
- every nearby satellite is above the observer's horizon, and they are the highest ones;
- a geostationary weather satellite sits over the region its description names; COSMOS
  satellites are Soviet or Russian; radio details differ between satellites.
Exits non-zero with one line per failure.
"""
import json
import math
import subprocess
import sys
import urllib.parse
import urllib.request
from datetime import datetime, timezone

from sgp4.api import Satrec, WGS84

START = 1797249600  # 2026-12-14 12:00:00 UTC, the tests' epoch
WGS84_A = 6378.137
WGS84_F = 1 / 298.257223563
PLACES = [("Paris", 48.8566, 2.3522), ("Greenwich", 51.4779, -0.0015),
          ("Sydney", -33.8688, 151.2093), ("Quito", -0.1807, -78.4678),
          ("McMurdo", -77.846, 166.676), ("Honolulu", 21.3069, -157.8583)]
TIMES = [START + 37, START + 2 * 3600 + 11, START + 9 * 3600 + 5]

failures = []


def fail(text):
    failures.append(text)


class Service:
    def __init__(self, program):
        self.process = subprocess.Popen([program, str(START)], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline().split()
        if len(line) != 2 or line[0] != "url":
            raise SystemExit("the service did not start: %r" % line)
        self.url = line[1]

    def at(self, unix):
        self.process.stdin.write("at %d\n" % unix)
        self.process.stdin.flush()
        if self.process.stdout.readline().strip() != "ok":
            raise SystemExit("the service did not move its clock")

    def get(self, script, fields=None, body=None, json_body=None):
        url = self.url + script
        data = None
        headers = {}
        if json_body is not None:
            data = json.dumps(json_body).encode()
            headers["Content-Type"] = "application/json"
        elif fields is not None:
            data = urllib.parse.urlencode(fields).encode()
            headers["Content-Type"] = "application/x-www-form-urlencoded"
        request = urllib.request.Request(url, data=data, headers=headers)
        with urllib.request.urlopen(request, timeout=120) as reply:
            return reply.read().decode()

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=30)


def satrec(record):
    line1, line2 = record["tle"].split("\r\n")
    return Satrec.twoline2rv(line1, line2, WGS84)


def julian(unix):
    whole = 2440587.5 + math.floor(unix / 86400)
    return whole, (unix - math.floor(unix / 86400) * 86400) / 86400


def teme(sat, unix):
    jd, fr = julian(unix)
    error, r, v = sat.sgp4(jd, fr)
    return (r, v) if error == 0 else (None, None)


def gmst(unix):
    """Greenwich mean sidereal time (IAU 1982), radians."""
    jd, fr = julian(unix)
    t = (jd - 2451545.0 + fr) / 36525.0
    seconds = (-6.2e-6 * t ** 3 + 0.093104 * t ** 2 + (876600.0 * 3600 + 8640184.812866) * t
               + 67310.54841)
    return math.radians((seconds % 86400.0) / 240.0)


def earth_fixed(r, unix):
    g = gmst(unix)
    return (math.cos(g) * r[0] + math.sin(g) * r[1], -math.sin(g) * r[0] + math.cos(g) * r[1],
            r[2])


def elevation(sat, unix, lat, lon):
    r, _ = teme(sat, unix)
    if r is None:
        return None
    x, y, z = earth_fixed(r, unix)
    phi, lam = math.radians(lat), math.radians(lon)
    e2 = WGS84_F * (2 - WGS84_F)
    n = WGS84_A / math.sqrt(1 - e2 * math.sin(phi) ** 2)
    ox, oy, oz = (n * math.cos(phi) * math.cos(lam), n * math.cos(phi) * math.sin(lam),
                  n * (1 - e2) * math.sin(phi))
    d = (x - ox, y - oy, z - oz)
    up = (math.cos(phi) * math.cos(lam), math.cos(phi) * math.sin(lam), math.sin(phi))
    return math.degrees(math.asin(sum(a * b for a, b in zip(d, up)) /
                                  math.sqrt(sum(a * a for a in d))))


def distance_m(a, b, unix):
    ra, _ = teme(a, unix)
    rb, _ = teme(b, unix)
    if ra is None or rb is None:
        return float("inf")
    return 1000 * math.dist(ra, rb)


def regime(sat):
    n = sat.no_kozai * 1440 / (2 * math.pi)
    if sat.ecco >= 0.25:
        return "heo"
    if n >= 11.25:
        return "leo"
    return "geo" if 0.9 <= n <= 1.1 else "meo"


def check_conjunctions(events, records, sats):
    by_regime = {}
    for e in events:
        if e["typeid"] != "0":
            continue
        name = "event %s" % e["EventID"]
        first, second = e["Sat1Id"], e["Sat2Id"]
        if first not in sats or second not in sats:
            fail("%s: its satellites were not served" % name)
            continue
        for sid in (first, second):
            if records[sid]["orbit"] != 1:
                fail("%s: satellite %s is not in orbit" % (name, sid))
        when = int(e["Datetime"])
        stated = float(e["MinRange"])
        at = distance_m(sats[first], sats[second], when)
        if not at <= stated:
            fail("%s: %.1f m apart at its time, stated %.0f m" % (name, at, stated))
        nearest = min(range(when - 300, when + 301),
                      key=lambda t: distance_m(sats[first], sats[second], t))
        if abs(nearest - when) > 2:
            fail("%s: closest of the ten minutes at %+d s, not at its time" % (name, nearest - when))
        if not int(e["created"]) < when:
            fail("%s: reported after its time" % name)
        by_regime.setdefault(regime(sats[first]), []).append((stated, float(e["Probability"])))
    for kind, pairs in by_regime.items():
        pairs.sort()
        for (near, p_near), (far, p_far) in zip(pairs, pairs[1:]):
            if p_far > p_near:
                fail("%s: %.0f m is likelier (%g) than %.0f m (%g)" % (kind, far, p_far, near,
                                                                     p_near))
    return sum(len(p) for p in by_regime.values())


def check_decays(events, records, now, well_known):
    count = 0
    for e in events:
        if e["typeid"] != "1":
            continue
        count += 1
        sid = e["Sat1Id"]
        record = records.get(sid)
        name = "decay report %s" % e["EventID"]
        if record is None:
            fail("%s: satellite %s not served" % (name, sid))
            continue
        if sid in well_known:
            fail("%s: names the well-known %s" % (name, record["satName"]))
        when = int(e["Datetime"])
        if when > now:
            if record["orbit"] != 1:
                fail("%s: re-entry ahead but the satellite is not in orbit" % name)
        else:
            day = datetime.fromtimestamp(when, timezone.utc).strftime("%Y-%m-%d")
            if record["orbit"] != -1 or record["decayDate"] != day:
                fail("%s: re-entered %s but the catalogue has orbit %s, decay date %r" %
                     (name, day, record["orbit"], record["decayDate"]))
    return count


def check_nearby(service, flying):
    for unix in TIMES:
        service.at(unix)
        for place, lat, lon in PLACES:
            reply = service.get("appFetchNearbySats.php?" + urllib.parse.urlencode(
                {"lat": lat, "lon": lon, "alreadyCheckedIdList": ""}))
            head, ids, points = reply.split("|")
            count, total = (int(x) for x in head.split(">")[:2])
            ids = [i for i in ids.split(">") if i]
            points = [int(p) for p in points.split(">") if p]
            name = "%s at %d" % (place, unix)
            heights = {sid: elevation(sat, unix, lat, lon) for sid, sat in flying.items()}
            above = sorted((h for h in heights.values() if h is not None and h > 0), reverse=True)
            if count != len(ids) or total != sum(points) or len(points) != len(ids):
                fail("%s: the reply does not add up: %r" % (name, reply))
            if len(ids) != min(3, len(above)):
                fail("%s: %d nearby with %d above the horizon" % (name, len(ids), len(above)))
            for sid in ids:
                h = heights.get(sid)
                if h is None or h <= -0.001:
                    fail("%s: satellite %s is %s degrees high" % (name, sid, h))
            if ids and len(above) > len(ids):
                lowest = min(heights[sid] for sid in ids)
                if above[len(ids)] > lowest + 0.01:
                    fail("%s: a satellite at %.2f degrees left out for one at %.2f" %
                         (name, above[len(ids)], lowest))
            if ids:
                again = service.get("appFetchNearbySats.php?" + urllib.parse.urlencode(
                    {"lat": lat, "lon": lon, "alreadyCheckedIdList": ids[0] + ","}))
                if ids[0] in again.split("|")[1].split(">"):
                    fail("%s: a satellite already checked in with is offered again" % name)


def sub_longitude(sat, unix):
    r, _ = teme(sat, unix)
    x, y, _ = earth_fixed(r, unix)
    return math.degrees(math.atan2(y, x))


def check_facts(service, records, sats, now):
    for sid, record in records.items():
        if record["satName"].startswith("COSMOS") and record["country"] != "2":
            fail("%s is of origin %s" % (record["satName"], record["country"]))
    bundle = json.loads(service.get("appNews3-3-2023.php"))
    regions = {"AMERICAS": (-140, -30), "EUROPE AND AFRICA": (-30, 60),
               "ASIA": (60, 160), "PACIFIC": (120, -120)}
    described = 0
    for item in bundle["SatDescriptionJsonCache"]:
        record = records.get(item["satid"])
        if record is None or not record["satName"].startswith("GOES"):
            continue
        for region, (west, east) in regions.items():
            if region in item["description"]:
                described += 1
                lon = sub_longitude(sats[item["satid"]], now)
                inside = west <= lon <= east if west < east else lon >= west or lon <= east
                if not inside:
                    fail("%s is said to watch the %s but sits at %.1f" %
                         (record["satName"], region, lon))
    if described == 0:
        fail("no geostationary weather satellite's description names its region")
    radios = set()
    silent = 0
    for sid in list(records)[:200]:
        reply = json.loads(service.get("appUserSatDetails7-29-2023.php",
                                       {"userID": "0", "satID": sid}))
        if not reply.get("radioIncluded"):
            fail("satellite %s: the card says nothing of its radio" % sid)
            continue
        items = reply["radioItems"]
        if any("downlink" in i or "beacon" in i for i in items):
            radios.add(json.dumps(items, sort_keys=True))
        else:
            silent += 1
    if len(radios) < 5 or silent == 0:
        fail("radio details: %d different ones, %d without a radio" % (len(radios), silent))


def main():
    service = Service(sys.argv[1])
    try:
        catalogue = json.loads(service.get("appSats8-19-2023.php", json_body={"renderFilter": "1"}))
        records = {r["satID"]: r for r in catalogue["satellites"]}
        sats = {sid: satrec(r) for sid, r in records.items()}
        flying = {sid: sats[sid] for sid, r in records.items() if r["orbit"] == 1}
        well_known = {"1703", "2401", "89668", "3105", "4120", "3377", "5012", "3892", "2777"}
        ids = ",".join("-%d" % i for i in range(1001, 2000)) + ","
        fetched = json.loads(service.get("appFetchSatData4-29-2023.php", {"IDstring": ids}))
        events = fetched["eventData"]
        if not events or events[0]["EventID"] != "1001":
            fail("the earliest event is not 1001")
        served = {r["satID"]: r for r in fetched["satData"]}
        for sid, record in served.items():
            if record != records.get(sid):
                fail("satellite %s is served two ways" % sid)
        conjunctions = check_conjunctions(events, records, sats)
        decays = check_decays(events, records, START, well_known)
        if conjunctions < 20 or decays < 2:
            fail("%d conjunctions and %d decay reports" % (conjunctions, decays))
        if not any(e["typeid"] == "0" and "1703" in (e["Sat1Id"], e["Sat2Id"]) for e in events):
            fail("the ISS has no conjunction")
        check_facts(service, records, sats, START)
        check_nearby(service, flying)
    finally:
        service.close()
    for line in failures:
        print("FAIL " + line)
    print("%d conjunctions, %d decay reports, %d places x %d times: %s" %
          (conjunctions, decays, len(PLACES), len(TIMES), "failed" if failures else "true"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
