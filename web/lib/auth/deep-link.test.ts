import { describe, expect, it } from 'vitest';
import {
	accountingAppLink,
	accountingBrowserTarget,
	mobileSuccessLink,
	oauthAppLink,
	parseDeepLink,
	redactedLink
} from './deep-link';

describe('parseDeepLink', () => {
	it.each([
		[
			'quenby://oauth-callback?token=a%2Bb%26c&returnTo=%2Fsettings%3Ftab%3D1&state=s1',
			{ kind: 'oauth-callback', token: 'a+b&c', returnTo: '/settings?tab=1', state: 's1' }
		],
		['quenby://oauth-callback?returnTo=%2Fx', { kind: 'oauth-callback', token: null, returnTo: '/x', state: null }],
		['quenby://oauth-callback?token=t', { kind: 'oauth-callback', token: 't', returnTo: '/dashboard', state: null }],
		['quenby://org-1/p-2/mail?id=3', { kind: 'path', path: '/org-1/p-2/mail?id=3' }],
		['quenby:///dashboard', { kind: 'path', path: '/dashboard' }],
		['quenby://', { kind: 'unhandled' }],
		['quenby:///', { kind: 'unhandled' }],
		['https://evil.example/', { kind: 'unhandled' }]
	])('%s', (url, expected) => {
		expect(parseDeepLink(url)).toEqual(expected);
	});
});

describe('app links', () => {
	it('URL-encodes the token, the return path and the state', () => {
		expect(oauthAppLink({ token: 'a+b&c=d', returnTo: '/x?y=1', platform: 'desktop', state: 's/1' })).toBe(
			'quenby://oauth-callback?token=a%2Bb%26c%3Dd&returnTo=%2Fx%3Fy%3D1&state=s%2F1'
		);
		expect(oauthAppLink({ token: 't', returnTo: '/', platform: 'mobile' })).toBe(
			'com.quenby.app://oauth-callback?token=t&returnTo=%2F'
		);
		expect(mobileSuccessLink('/a b')).toBe('com.quenby.app://oauth-success?returnTo=%2Fa%20b');
	});

	it('round-trips through the parser', () => {
		const link = oauthAppLink({ token: 'x&returnTo=//evil', returnTo: '/p', platform: 'desktop', state: 'q' });
		expect(parseDeepLink(link)).toEqual({
			kind: 'oauth-callback',
			token: 'x&returnTo=//evil',
			returnTo: '/p',
			state: 'q'
		});
	});

	it('hides the token in log lines', () => {
		expect(redactedLink('quenby://oauth-callback?token=secret&returnTo=%2F')).toBe(
			'quenby://oauth-callback?token=[redacted]&returnTo=%2F'
		);
		expect(redactedLink('quenby://oauth-callback?state=1&token=secret')).not.toContain('secret');
	});

	it.each([
		[
			{ success: true, provider: 'xero', error: '', returnTo: '/o/settings?tab=a' },
			'com.quenby.app://accounting-callback?success=true&provider=xero&returnTo=%2Fo%2Fsettings%3Ftab%3Da',
			'/o/settings?tab=a&accountingConnected=xero'
		],
		[
			{ success: false, provider: 'myob', error: 'Access denied', returnTo: '/o#top' },
			'com.quenby.app://accounting-callback?success=false&error=Access%20denied&returnTo=%2Fo%23top',
			'/o?accountingError=Access%20denied#top'
		]
	])('accounting result %j', (result, appLink, browserTarget) => {
		expect(accountingAppLink(result)).toBe(appLink);
		expect(accountingBrowserTarget(result)).toBe(browserTarget);
	});
});
