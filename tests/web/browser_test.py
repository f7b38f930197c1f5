#!/usr/bin/python3
"""The result site in a real browser: headless Chromium driven by Selenium opens the
published site (file://) and the live server (--serve) of the demo club, sorts the result
by speed, filters it by member, follows the links from the index, and finds no console
errors. The live server is also asked to POST (refused) and must leave the database file
as it was.

Usage: browser_test.py PATH/TO/clubmgr
Exit 77 (skipped) only when Chromium, chromedriver or Selenium is not installed and the
run is not under CI."""
import hashlib
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import urllib.error
import urllib.request

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"


def missing_browser():
    if not os.path.exists(CHROMIUM):
        return "chromium is not installed (apt-get install chromium)"
    if not os.path.exists(CHROMEDRIVER):
        return "chromedriver is not installed (apt-get install chromium-driver)"
    try:
        import selenium  # noqa: F401
    except ImportError:
        return "python3-selenium is not installed"
    return None


def fail(text):
    print("FAIL: " + text)
    sys.exit(1)


def check(condition, text):
    if not condition:
        fail(text)


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def start_browser(profile):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--user-data-dir=" + profile, "--window-size=1280,900"):
        options.add_argument(arg)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)


def console_errors(driver):
    return [e for e in driver.get_log("browser") if e.get("level") == "SEVERE"]


def column(driver, index, key=True):
    from selenium.webdriver.common.by import By
    cells = driver.find_elements(By.CSS_SELECTOR, "#result tbody tr:not([hidden]) td:nth-child(%d)" % (index + 1))
    if key:
        return [float(c.get_attribute("data-v")) for c in cells]
    return [c.text for c in cells]


def check_site(driver, index_url, where):
    from selenium.webdriver.common.by import By
    driver.get(index_url)
    check(driver.title == "Race results", where + ": index title is " + repr(driver.title))
    links = driver.find_elements(By.CSS_SELECTOR, "main table a:not(.combined)")
    check(len(links) >= 2, where + ": the index links %d races" % len(links))

    for n in range(len(links)):
        driver.get(index_url)
        link = driver.find_elements(By.CSS_SELECTOR, "main table a:not(.combined)")[n]
        site = link.text
        link.click()
        heading = driver.find_element(By.TAG_NAME, "h1").text
        check(heading.endswith("Result for " + site), where + ": %r opened %r" % (site, heading))
        rows = driver.find_elements(By.CSS_SELECTOR, "#result tbody tr")
        check(len(rows) > 10, where + ": %s has %d result rows" % (site, len(rows)))

        # Sorting by speed: ascending, then descending.
        speed = driver.find_element(By.CSS_SELECTOR, "#result thead th:nth-child(6)")
        check(speed.text.startswith("MPM") or speed.text.startswith("Yds/Min"), where + ": speed title " + speed.text)
        speed.click()
        check(speed.get_attribute("aria-sort") == "ascending", where + ": not sorted ascending")
        speeds = column(driver, 5)
        check(speeds == sorted(speeds), where + ": speeds not ascending")
        check(column(driver, 0)[-1] == 1.0, where + ": the winner is not last after sorting ascending")
        speed.click()
        check(speed.get_attribute("aria-sort") == "descending", where + ": not sorted descending")
        speeds = column(driver, 5)
        check(speeds == sorted(speeds, reverse=True), where + ": speeds not descending")

        # Filtering by member.
        members = column(driver, 1, key=False)
        wanted = members[-1]
        box = driver.find_element(By.ID, "filter-result")
        box.send_keys(wanted[:6])
        shown = column(driver, 1, key=False)
        check(0 < len(shown) < len(rows), where + ": filter %r shows %d of %d" % (wanted[:6], len(shown), len(rows)))
        check(all(wanted[:6].lower() in m.lower() for m in shown), where + ": filter shows other members")
        count = driver.find_element(By.CSS_SELECTOR, "[data-count-of=result]").text
        check(count == "%d of %d rows" % (len(shown), len(rows)), where + ": count says " + repr(count))
        box.clear()
        box.send_keys("no such member at all")
        check(column(driver, 1, key=False) == [], where + ": a filter matching nobody still shows rows")

        # The race's other pages and back to the index.
        driver.find_element(By.LINK_TEXT, "Members").click()
        check(len(driver.find_elements(By.CSS_SELECTOR, "#members tbody tr")) > 0, where + ": no member statistics")
        driver.find_element(By.LINK_TEXT, "Distances").click()
        check(len(driver.find_elements(By.CSS_SELECTOR, "#distances tbody tr")) > 0, where + ": no distances")
        driver.find_element(By.LINK_TEXT, "All races").click()
        check(driver.title == "Race results", where + ": 'All races' did not lead to the index")

    errors = console_errors(driver)
    check(not errors, where + ": console errors: %r" % errors)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    clubmgr = os.path.abspath(sys.argv[1])
    reason = missing_browser()
    if reason:
        if os.environ.get("CI"):
            fail(reason + " - CI installs it with scripts/install-deps.sh")
        print("SKIP: " + reason)
        return 77

    work = tempfile.mkdtemp(prefix="web-browser-")
    server = None
    driver = None
    try:
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"), QT_QPA_PLATFORM="offscreen")
        club = os.path.join(work, "club")
        site = os.path.join(work, "site")
        subprocess.run([clubmgr, "--club", club, "--init-db", "--demo"], env=env, check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run([clubmgr, "--club", club, "--publish", site], env=env, check=True)
        database = os.path.join(club, "Volaro_Europe.mdb")
        before = sha256(database)

        server = subprocess.Popen([clubmgr, "--club", club, "--serve", "--port", "0"], env=env,
                                  stdout=subprocess.PIPE, text=True)
        line = server.stdout.readline()
        found = re.search(r"http://127\.0\.0\.1:(\d+)/", line)
        check(found is not None, "the server did not say where it listens: %r" % line)
        base = "http://127.0.0.1:%s/" % found.group(1)

        try:
            urllib.request.urlopen(urllib.request.Request(base + "index.html", data=b"x=1", method="POST"))
            fail("POST was answered")
        except urllib.error.HTTPError as e:
            check(e.code == 405, "POST gave %d" % e.code)

        driver = start_browser(os.path.join(work, "profile"))
        check_site(driver, "file://" + site + "/index.html", "published site")
        check_site(driver, base, "live server")
        driver.quit()
        driver = None

        server.send_signal(signal.SIGTERM)
        check(server.wait(timeout=30) == 0, "the server did not end cleanly")
        server = None
        check(sha256(database) == before, "the live server changed the database file")
        print("browser test: published site and live server OK")
        return 0
    finally:
        if driver is not None:
            driver.quit()
        if server is not None:
            server.kill()
            server.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
