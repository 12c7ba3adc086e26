import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { addRecentSearch, readRecentSearches } from './recent-searches';
import { searchAddress, type SearchResult } from '$lib/api/shell';
import { paletteScope, resultGroups, SearchRunner } from './search';

const result = (id: string, category: SearchResult['category']): SearchResult => ({
	id,
	title: id,
	url: `/${id}`,
	category
});

describe('search runner', () => {
	beforeEach(() => vi.useFakeTimers());
	afterEach(() => vi.useRealTimers());

	it('sends nothing below two characters and one request 300 ms after the last key', async () => {
		const search = vi.fn(async () => ({}));
		const show = vi.fn();
		const runner = new SearchRunner(search, show);
		runner.input('a');
		await vi.advanceTimersByTimeAsync(1000);
		expect(search).not.toHaveBeenCalled();
		expect(show).toHaveBeenLastCalledWith({ searching: false, answer: null });
		runner.input('ab');
		await vi.advanceTimersByTimeAsync(200);
		runner.input(' abc ');
		await vi.advanceTimersByTimeAsync(299);
		expect(search).not.toHaveBeenCalled();
		await vi.advanceTimersByTimeAsync(1);
		expect(search).toHaveBeenCalledExactlyOnceWith('abc');
	});

	it('drops an answer overtaken by a newer query and survives a failed search', async () => {
		let release: (value: object) => void = () => undefined;
		const search = vi
			.fn()
			.mockImplementationOnce(() => new Promise((resolve) => (release = resolve)))
			.mockImplementationOnce(async () => Promise.reject(new Error('offline')));
		const show = vi.fn();
		const runner = new SearchRunner(search, show);
		runner.input('ab');
		await vi.advanceTimersByTimeAsync(300);
		runner.input('x');
		release({ mail: [result('m1', 'mail')] });
		await vi.advanceTimersByTimeAsync(0);
		expect(show).toHaveBeenLastCalledWith({ searching: false, answer: null });
		runner.input('abc');
		await vi.advanceTimersByTimeAsync(300);
		expect(show).toHaveBeenLastCalledWith({ searching: false, answer: null });
	});
});

describe('search answers', () => {
	it('groups categories with results in the answer order, skipping empty and unknown ones', () => {
		const groups = resultGroups({
			mail: [result('m1', 'mail')],
			documents: [],
			admin: [result('a1', 'admin')],
			weather: [result('w', 'tools')],
			directory: [result('d1', 'directory')]
		});
		expect(groups.map((group) => [group.heading, group.results.map((r) => r.id)])).toEqual([
			['Mail', ['m1']],
			['Administration', ['a1']],
			['Directory', ['d1']]
		]);
	});

	it.each([
		['tower', { organisationId: 'o1' }, '/api/search?q=tower&organisationId=o1'],
		['a&b', { organisationId: 'o1', projectId: 'p1' }, '/api/search?q=a%26b&organisationId=o1&projectId=p1']
	])('searches %s', (query, ids, expected) => {
		expect(searchAddress(query, ids)).toBe(expected);
	});
});

describe('recent searches', () => {
	it('keeps five distinct queries, newest first', () => {
		let list: string[] = [];
		for (const query of ['a1', 'b2', 'c3', 'a1', 'd4', 'e5', 'f6']) list = addRecentSearch(list, query);
		expect(list).toEqual(['f6', 'e5', 'd4', 'a1', 'c3']);
	});

	it.each([
		['[broken', []],
		['{"a":1}', []],
		['["x", 3, "y"]', ['x', 'y']]
	])('reads %s as %o', (stored, expected) => {
		expect(readRecentSearches({ getItem: () => stored })).toEqual(expected);
	});
});

describe('palette scope', () => {
	it.each([
		[
			'a project page',
			'project',
			{ organisationId: 'o1', projectId: 'p1' },
			'o2',
			'project',
			{ organisationId: 'o1', projectId: 'p1' }
		],
		['an organisation page', 'organisation', { organisationId: 'o1' }, 'o2', 'organisation', { organisationId: 'o1' }],
		['the personal dashboard', 'root', {}, 'o2', 'organisation', { organisationId: 'o2' }],
		['a settings page', 'settings', {}, 'o2', 'organisation', { organisationId: 'o2' }],
		['a page of a user without an organisation', 'root', {}, null, 'root', {}]
	] as const)('on %s', (_name, context, ids, active, scopeContext, scopeIds) => {
		expect(paletteScope(context, ids, active)).toEqual({ context: scopeContext, ids: scopeIds });
	});
});
