#!/usr/bin/python3
"""A combined list of three demo-like clubs on the published result site, in a real browser
(headless Chromium through Selenium, with browser_test.py's harness).

Three copies of the demo club become the clubs Alpha, Beta and Gamma: each keeps a few
clocked pigeons of the Orleans race with hand-set speeds (ties across clubs), and the other
clubs' rings get their own prefix. Alpha publishes its site, then a refused combine (a club
liberated later) must leave the site byte for byte as it was and lock nothing; then
`--combine ... --publish` puts the combined list into the site, locking the race in Alpha
only ("Lock results when published"). The page opened from the index's link must show the
hand-made table; a later full publish keeps the page and its link.

Usage: combined_browser_test.py PATH/TO/clubmgr
Exit 77 (skipped) only when Chromium, chromedriver or Selenium is missing and not under CI."""
import hashlib
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_test as harness  # noqa: E402
from browser_test import check, fail  # noqa: E402

RACE = "1A03"          # the demo club's Orleans race of 2026/06/13
RACE_CODE = "1A030613"

# Per club: (member, ring number, distance m, flying time, speed m/min).
BIRDS = {
    "Alpha": [("Anna", "0001", 400100, "5:19:55", 1250.5), ("Alex", "0002", 400200, "6:3:49", 1100.0)],
    "Beta": [("Bert", "0101", 410300, "5:28:6", 1250.5), ("Bea", "0102", 420000, "5:23:5", 1300.0)],
    "Gamma": [("Cora", "0201", 395000, "5:59:5", 1100.0), ("Carl", "0202", 380000, "7:2:6", 900.25)],
}
# Worked out by hand: fastest first, equal speeds share a position and the next is skipped,
# across clubs too; equal speeds keep the clubs' order.
EXPECTED = [
    ["1", "Beta", "Bea", "BE 2025 A 0102", "420,000", "5:23:5", "1,300.000"],
    ["2", "Alpha", "Anna", "BE 2025 A 0001", "400,100", "5:19:55", "1,250.500"],
    ["2", "Beta", "Bert", "BE 2025 A 0101", "410,300", "5:28:6", "1,250.500"],
    ["4", "Alpha", "Alex", "BE 2025 A 0002", "400,200", "6:3:49", "1,100.000"],
    ["4", "Gamma", "Cora", "BE 2025 A 0201", "395,000", "5:59:5", "1,100.000"],
    ["6", "Gamma", "Carl", "BE 2025 A 0202", "380,000", "7:2:6", "900.250"],
]


def make_club(db, name, prefix, birds):
    con = sqlite3.connect(db)
    with con:
        con.execute("UPDATE LCX_ClubData SET ClubName = ?", (name,))
        if prefix:
            for table in ("LCX_PigData", "LCX_PigRaceData"):
                con.execute("UPDATE %s SET PRingNo = ? || PRingNo" % table, (prefix,))
        # One clocked pigeon of each of the first lofts gets a bird of the table.
        picked = []
        seen = set()
        for ring, loft in con.execute(
                "SELECT e.PRingNo, p.LoftNo FROM LCX_PigRaceData e JOIN LCX_PigData p ON p.PRingNo = e.PRingNo "
                "WHERE e.LiberCode = ? AND e.BackTime IS NOT NULL ORDER BY p.LoftNo, e.PRingNo", (RACE,)):
            if loft not in seen and len(picked) < len(birds):
                seen.add(loft)
                picked.append((ring, loft))
        check(len(picked) == len(birds), "the demo club has too few lofts in the race")
        for (ring, loft), (member, number, dist, fly, speed) in zip(picked, birds):
            con.execute("UPDATE LCX_LoftData SET LoftName = ? WHERE LoftNo = ?", (member, loft))
            con.execute("UPDATE LCX_PigData SET RCountry = 'BE', RYear = '2025', RRegLetter = 'A', RRegNumber = ? "
                        "WHERE PRingNo = ?", (number, ring))
            con.execute("UPDATE LCX_PigRaceData SET FlySpeed = ?, Dist = ?, FlyTime = ? "
                        "WHERE PRingNo = ? AND LiberCode = ?", (speed, dist, fly, ring, RACE))
        con.execute("DELETE FROM LCX_PigRaceData WHERE LiberCode = ? AND BackTime IS NOT NULL AND PRingNo NOT IN (%s)"
                    % ",".join("?" * len(picked)), [RACE] + [r for r, _ in picked])
    con.close()


def tree(folder):
    digest = {}
    for root, _, files in os.walk(folder):
        for f in files:
            path = os.path.join(root, f)
            with open(path, "rb") as fh:
                digest[os.path.relpath(path, folder)] = hashlib.sha256(fh.read()).hexdigest()
    return digest


def locks(db):
    con = sqlite3.connect(db)
    rows = con.execute("SELECT LiberCode, Reason FROM LCX_RaceLock ORDER BY LiberCode").fetchall()
    con.close()
    return rows


def table_rows(driver):
    from selenium.webdriver.common.by import By
    return [[c.text for c in row.find_elements(By.TAG_NAME, "td")]
            for row in driver.find_elements(By.CSS_SELECTOR, "#combined tbody tr:not([hidden])")]


def open_combined(driver, site, where):
    from selenium.webdriver.common.by import By
    driver.get("file://" + site + "/index.html")
    links = driver.find_elements(By.CSS_SELECTOR, "main table a.combined")
    check(len(links) == 1, where + ": the index links %d combined lists" % len(links))
    links[0].click()
    check(driver.title == "Combined Result for Orleans", where + ": combined page title " + repr(driver.title))
    clubs = driver.find_element(By.ID, "clubs").text
    check(clubs == "Clubs: Alpha, Beta, Gamma", where + ": " + repr(clubs))
    rows = table_rows(driver)
    if rows != EXPECTED:
        fail(where + ": combined rows\n%r\nexpected\n%r" % (rows, EXPECTED))


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    clubmgr = os.path.abspath(sys.argv[1])
    reason = harness.missing_browser()
    if reason:
        if os.environ.get("CI"):
            fail(reason + " - CI installs it with scripts/install-deps.sh")
        print("SKIP: " + reason)
        return 77

    work = tempfile.mkdtemp(prefix="web-combined-")
    driver = None
    try:
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"), QT_QPA_PLATFORM="offscreen")

        def run(*args, status=0):
            p = subprocess.run([clubmgr] + list(args), env=env, capture_output=True, text=True)
            check(p.returncode == status, "%r gave %d: %s%s" % (args, p.returncode, p.stdout, p.stderr))
            return p

        clubs = {name: os.path.join(work, name) for name in ("Alpha", "Beta", "Gamma", "Late")}
        run("--club", clubs["Alpha"], "--init-db", "--demo")
        for name in ("Beta", "Gamma", "Late"):
            shutil.copytree(clubs["Alpha"], clubs[name])
        db = {name: os.path.join(folder, "Volaro_Europe.mdb") for name, folder in clubs.items()}
        make_club(db["Alpha"], "Alpha", "", BIRDS["Alpha"])
        make_club(db["Beta"], "Beta", "B", BIRDS["Beta"])
        make_club(db["Gamma"], "Gamma", "G", BIRDS["Gamma"])
        make_club(db["Late"], "Late", "L", BIRDS["Gamma"])
        con = sqlite3.connect(db["Late"])
        with con:
            con.execute("UPDATE LCX_RaceData SET LiberTime = '1899-12-30T07:00:00.000' WHERE LiberCode = ?", (RACE,))
        con.close()
        # Alpha locks what it publishes.
        con = sqlite3.connect(db["Alpha"])
        with con:
            con.execute("INSERT INTO LCX_ClubOption (OptName, OptValue) VALUES ('LockOnPublish', '1')")
        con.close()

        site = os.path.join(work, "site")
        run("--club", clubs["Alpha"], "--publish", site, "--race", "1A010516")
        check(locks(db["Alpha"]) == [("1A01", "published on the web")], "publishing one race locked %r"
              % locks(db["Alpha"]))
        before = tree(site)

        refused = run("--club", clubs["Alpha"], "--combine", clubs["Beta"], clubs["Late"], "--race", RACE_CODE,
                      "--publish", site, status=1)
        check("but at 07:00:00 in the club Late" in refused.stderr, "refusal: " + refused.stderr)
        check(tree(site) == before, "a refused combine changed the site")
        check(locks(db["Alpha"]) == [("1A01", "published on the web")], "a refused combine locked a race")

        done = run("--club", clubs["Alpha"], "--combine", clubs["Beta"], clubs["Gamma"], "--race", RACE_CODE,
                   "--publish", site)
        check("Locked as published on the web: %s." % RACE_CODE in done.stdout, "publish said: " + done.stdout)
        check(locks(db["Alpha"]) == [("1A01", "published on the web"), (RACE, "published on the web")],
              "combined publishing locked %r" % locks(db["Alpha"]))
        for name in ("Beta", "Gamma"):
            check(locks(db[name]) == [], "the club %s was written to" % name)

        driver = harness.start_browser(os.path.join(work, "profile"))
        open_combined(driver, site, "combined list")

        # Sorting by club keeps equal clubs in ranking order; the filter shows one club.
        from selenium.webdriver.common.by import By
        driver.find_element(By.CSS_SELECTOR, "#combined thead th:nth-child(2)").click()
        check([r[1] for r in table_rows(driver)] == ["Alpha", "Alpha", "Beta", "Beta", "Gamma", "Gamma"],
              "sorting by club")
        driver.find_element(By.ID, "filter-combined").send_keys("gamm")
        check([r[2] for r in table_rows(driver)] == ["Cora", "Carl"], "filter by club")
        driver.find_element(By.LINK_TEXT, "Club result").click()
        check(driver.find_element(By.TAG_NAME, "h1").text.endswith("Result for Orleans"), "link to the club result")
        driver.find_element(By.LINK_TEXT, "Combined").click()
        check(driver.title == "Combined Result for Orleans", "the club result links the combined list")

        # The whole site again: the combined list and its link stay.
        run("--club", clubs["Alpha"], "--publish", site)
        open_combined(driver, site, "after a full publish")
        errors = harness.console_errors(driver)
        check(not errors, "console errors: %r" % errors)
        print("combined browser test: OK")
        return 0
    finally:
        if driver is not None:
            driver.quit()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
