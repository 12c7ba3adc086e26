"""A newcomer's first run in the desktop app: onboarding, a host organisation with a cropped logo,
a project from the organisation's templates and its dashboard arranged, announced and linked;
then a second user applies to join an organisation and revokes the application.

Run through scripts/e2e-desktop.sh (X server and session bus). The app talks to a real local
service with demo data on a free loopback port; every request goes through the host.
"""
import json
import os
import shutil
import sys
import time
import unittest
from pathlib import Path

BUILT_BINARY = Path(sys.argv.pop(1) if len(sys.argv) > 1 else "build/host/quenby").resolve()

sys.path.insert(0, str(Path(__file__).parent))
from sandbox import close_app, copy_app, make_home, start_local_service, stop_processes  # noqa: E402
from webdriver import Driver, Session, WebDriverError  # noqa: E402

ELEMENT = "element-6066-11e4-a52e-4f735466cecf"
NEWCOMER = "noah@quenby.test"
GUEST_OWNER = "grace@northgate.test"
DEMO_PASSWORD = os.environ.get("QUENBY_DEMO_PASSWORD", "Quenby-Demo-2026!")

# Finds controls the way a person names them: by their visible text, label or placeholder.
FIND = """
const shown = (e) => !!e && e.getClientRects().length > 0;
const nameOf = (e) => (e.getAttribute('aria-label') || e.textContent || '').replace(/\\s+/g, ' ').trim();
const control = (name) => [...document.querySelectorAll('button, [role=radio], a')].filter(shown).find((e) => nameOf(e) === name) || null;
const field = (label, root = document) => {
  const found = [...root.querySelectorAll('label')].filter(shown).find((e) => nameOf(e).replace(/\\s*\\*$/, '') === label);
  return found ? document.getElementById(found.htmlFor) : null;
};
const placeholder = (text) => [...document.querySelectorAll('input, textarea')].filter(shown).find((e) => e.placeholder === text) || null;
const text = (value) => document.body.innerText.includes(value);
const dialog = () => [...document.querySelectorAll('[role=dialog], [role=alertdialog]')].filter(shown).at(-1) || null;
"""

# Signs in through the host's HTTP facility, so the session cookie lands in the host's jar.
SIGN_IN = """
const [url, body] = arguments;
const bridge = window.__QUENBY__;
(async () => {
  const rid = await bridge.invoke('http.fetch', {method: 'POST', url, headers: [['Content-Type', 'application/json']]},
    new TextEncoder().encode(body).buffer);
  return (await bridge.invoke('http.send', {rid})).status;
})().then(done, (error) => done(String(error.message)));
"""

# Picks a 64 x 64 gradient picture in the logo field, as the file chooser would.
PICK_LOGO = """
const canvas = document.createElement('canvas');
canvas.width = canvas.height = 64;
const paint = canvas.getContext('2d');
const gradient = paint.createLinearGradient(0, 0, 64, 64);
gradient.addColorStop(0, '#1d4ed8');
gradient.addColorStop(1, '#f59e0b');
paint.fillStyle = gradient;
paint.fillRect(0, 0, 64, 64);
canvas.toBlob((blob) => {
  const files = new DataTransfer();
  files.items.add(new File([blob], 'logo.png', {type: 'image/png'}));
  const input = document.querySelector('[data-testid=logo-file-input]');
  input.files = files.files;
  input.dispatchEvent(new Event('change', {bubbles: true}));
  done(true);
}, 'image/png');
"""


def script(expression):
    return "(() => {" + FIND + "return (" + expression + ");})()"


def quoted(value):
    return json.dumps(value)


class FirstRun(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = make_home("quenby-first-run-", "service")
        cls.service, cls.origin = start_local_service(BUILT_BINARY, cls.root / "service")
        cls.binary = copy_app(BUILT_BINARY, cls.root)
        cls.driver = Driver()
        cls.session = Session(cls.driver, cls.binary, ["--automation", f"--service-url={cls.origin}"])
        cls.session.wait_for("document.readyState === 'complete' && !!window.__QUENBY__", 40)

    @classmethod
    def tearDownClass(cls):
        close_app(cls.session, cls.driver, cls.binary)
        stop_processes([cls.service])
        shutil.rmtree(cls.root, ignore_errors=True)

    # The page as a person uses it.

    def element(self, expression, timeout=30):
        deadline = time.time() + timeout
        while True:
            found = self.session.run(f"done({script(expression)});")
            if found:
                return found[ELEMENT]
            if time.time() > deadline:
                raise AssertionError(f"not found: {expression}")
            time.sleep(0.2)

    def settle(self):
        # A control still sliding into place, or under a closing dialog, cannot take input yet.
        self.session.wait_for("document.getAnimations().every((a) => a.playState !== 'running') && "
                              "![...document.querySelectorAll('[data-state=closed][role=dialog]')].length")

    def click(self, expression):
        self.settle()
        element = self.element(expression)
        try:
            self.driver.call("POST", f"{self.session.path}/element/{element}/click", {})
        except WebDriverError as error:
            # A toast over the control takes the pointer; the control itself still answers a click.
            if "intercepted" not in str(error):
                raise
            self.session.run(f"{script(expression)}.click(); done(true);")

    def type(self, expression, value):
        self.settle()
        element = self.element(expression)
        self.driver.call("POST", f"{self.session.path}/element/{element}/clear", {})
        self.driver.call("POST", f"{self.session.path}/element/{element}/value", {"text": value})

    def see(self, value, timeout=30):
        try:
            self.session.wait_for(script(f"text({quoted(value)})"), timeout)
        except AssertionError:
            raise AssertionError(f"{value!r} is not shown; the page shows:\n{self.value('document.body.innerText')}") from None

    def at(self, pattern, timeout=30):
        self.session.wait_for(f"new RegExp({quoted(pattern)}).test(location.pathname + location.search)", timeout)

    def value(self, expression):
        return self.session.run(f"done({script(expression)});")

    def sign_in(self, email):
        status = self.session.run(SIGN_IN, self.origin + "/api/auth/login", json.dumps({"email": email, "password": DEMO_PASSWORD}))
        self.assertEqual(status, 200)

    def test_1_a_newcomer_gets_from_onboarding_to_an_arranged_project_dashboard(self):
        self.sign_in(NEWCOMER)
        self.session.run("location.assign('/onboarding'); done(true);")

        # Onboarding: name and details, then off to create an organisation.
        self.see("Let's get started", 60)
        self.type("field('First Name')", "Noah")
        self.type("field('Last Name')", "Fielding")
        self.click("control('Continue')")
        self.see("Welcome, Noah")
        self.type("field('Job Title')", "Site Manager")
        self.click("control('Continue')")
        self.see("Application Pending")
        self.click("control('Create one here')")

        # A host organisation: created after Details, then its logo, office and tool defaults.
        self.at(r"^/add-org\?returnTo=%2Fonboarding%3Fstep%3Dorganisation&inline=true")
        self.type("field('Organisation Name')", "Fielding Builders")
        self.type("field('Business Number (optional)')", "98 765-432.109")
        self.click("[...document.querySelectorAll('input[name=plan]')].find((e) => e.value === 'host')")
        self.click("control('Create Organisation')")
        self.see("Confirm New Organisation")
        self.click("control('Continue')")
        self.see("Details for Fielding Builders")
        self.type("field('Mail Reference Prefix')", "fb")
        self.see("Short prefix for mail references (e.g. FB-RFI-001)")
        self.click("control('Continue')")
        self.see("Organisation created successfully")
        self.see("Tool Setup")

        self.click("[...document.querySelectorAll('button')].find((e) => /Profile/.test(e.textContent) && !e.disabled)")
        self.element("document.querySelector('[data-testid=logo-file-input]')")
        self.assertTrue(self.session.run(PICK_LOGO))
        self.see("Crop Image")
        self.element("dialog()?.querySelector('.cropper-crop-box')")
        self.click("dialog() && [...dialog().querySelectorAll('button')].find((e) => nameOf(e) === 'Save')")
        self.see("Logo uploaded")
        # The web view's loader lacks the host's session cookie: the logo comes through the host
        # and shows from an object URL, and it really renders.
        logo = "control('Click to upload a logo')?.querySelector('img')"
        self.session.wait_for(script(f"{logo}?.complete && {logo}.naturalWidth > 0"), 30)
        self.assertRegex(self.value(f"{logo}.getAttribute('src')"), r"^blob:")
        self.type("placeholder('City')", "Geelong")
        self.type("placeholder('Country')", "Australia")
        self.click("control('Continue')")
        self.click("[...document.querySelectorAll('[role=radio]')].find((e) => e.textContent.includes('Create with Defaults'))")
        self.click("control('Continue')")
        self.see("Tool defaults created successfully")
        self.see("Your Host organisation is ready.")
        self.click("control('Go to Organisation')")

        # Back in onboarding, now a member.
        self.at(r"^/onboarding\?step=organisation$", 60)
        self.see("Organisation Connected", 60)
        self.click("control('Continue')")
        self.click("control('Go to Dashboard')")
        self.at(r"^/dashboard$", 60)

        # A project from the organisation's templates.
        self.session.run("location.assign('/add-project'); done(true);")
        self.type("field('Project Name')", "Geelong Waterfront")
        self.click("control('Create Project')")
        self.see("Project created successfully")
        self.type("field('Project Code')", "GW-001")
        self.click("control('Continue')")
        self.click("[...document.querySelectorAll('[role=radio]')].find((e) => e.textContent.includes('Activate All Templates'))")
        self.click("control('Continue')")
        self.see("Templates activated successfully")
        self.click("control('Go to Project')")
        self.at(r"^/[^/]+/[^/]+/dashboard$", 60)
        self.session.wait_for(script("[...document.querySelectorAll('h1')].some((e) => nameOf(e) === 'Geelong Waterfront')"), 60)

        # The cards rearranged, kept across a reload.
        card_order = script("[...document.querySelectorAll('[data-card]')].map((e) => e.dataset.card).join(',')")
        self.click("control('Edit Layout')")
        self.click("control('Move Team down')")
        self.click("control('Hide Program')")
        self.click("control('Save Layout')")
        self.see("Layout updated successfully")
        self.session.run("location.reload(); done(true);")
        self.session.wait_for(f"{card_order} === 'open-items,team,recent,message,weather'", 60)

        # The announcement, written in the rich-text editor.
        self.click("control('Edit message')")
        self.type("dialog()?.querySelector('[contenteditable=true]')", "Site induction on Monday at 7am.")
        self.click("dialog() && [...dialog().querySelectorAll('button')].find((e) => nameOf(e) === 'Save')")
        self.see("Message updated successfully")
        self.session.wait_for(script("document.querySelector('[data-testid=dashboard-message]')?.textContent.includes('Site induction on Monday at 7am.')"))

        # A custom link: a script address is refused, a bare host gets https://.
        self.click("control('Edit Links')")
        self.type("field('Link Name')", "Site camera")
        self.type("field('Link URL')", "javascript:alert(1)")
        self.click("control('Add Link')")
        self.see("Only web addresses starting with http:// or https:// can be added.")
        self.type("field('Link URL')", "cam.example.com/live")
        self.click("control('Add Link')")
        self.click("control('Save Changes')")
        link = "[...document.querySelectorAll('a')].find((e) => nameOf(e) === 'Site camera')?.getAttribute('href')"
        self.session.wait_for(script(f"{link} === 'https://cam.example.com/live'"))
        self.session.run("location.reload(); done(true);")
        self.session.wait_for(script(f"{link} === 'https://cam.example.com/live'"), 60)
        self.see("Site induction on Monday at 7am.")

    def test_2_a_second_user_applies_to_join_and_revokes(self):
        self.sign_in(GUEST_OWNER)
        self.session.run("location.assign('/add-org'); done(true);")
        self.click("control('Join existing organisation instead')")
        self.type("field('Organisation Name', dialog())", "Harbourline")
        self.click("[...dialog().querySelectorAll('button')].find((e) => nameOf(e) === 'Search')")
        self.see("Search Results (1)")
        self.click("control('Request to Join')")
        self.type("field('Message (Optional)', dialog())", "Our team designs the Riverside facade.")
        self.click("control('Send Request')")
        self.see("Join request sent to Harbourline Constructions. Awaiting approval from organisation admins.")
        application = "document.querySelector('[data-testid=application]')"
        self.session.wait_for(script(f"{application}?.textContent.includes('Pending')"))
        self.click(f"[...{application}.querySelectorAll('button')].find((e) => nameOf(e) === 'Revoke Application')")
        self.see("Are you sure you want to revoke your application to join Harbourline Constructions?")
        self.click("[...dialog().querySelectorAll('button')].find((e) => nameOf(e) === 'Revoke Application')")
        self.see("Application revoked successfully")
        self.session.wait_for(script(f"{application}?.textContent.includes('Revoked') && "
                                     f"![...{application}.querySelectorAll('button')].some((e) => nameOf(e) === 'Revoke Application')"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
